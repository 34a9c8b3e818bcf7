#include <filesystem>
#include <string>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/SavedState.h"
#include "tests/support/TestEngine.h"

namespace longbar::fuzz {

namespace fs = std::filesystem;

// The bytes as the store's file in a folder of their own: opened (a damaged
// file is moved aside), every game key read in every kind and through the
// game's readers, written, and opened once more. A write may be refused (the
// file can be a database of another shape); nothing may crash or hang.
int FuzzPrefsFile(const uint8_t* data, size_t size) {
    const fs::path folder = ScratchFolder() / "prefs";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const fs::path file =
        WriteScratch("prefs/" + std::string(eng::PrefsStore::kFileName), data, size);

    eng::Engine engine(eng::test::QuietConfig());
    {
        eng::PrefsStore store(file);
        Expect(store.MovedAside().empty() || fs::exists(store.MovedAside()),
               "a damaged file is kept where the store says");
        const auto probe = [&](std::string_view name) {
            eng::PrefKind kind{};
            store.KindOf(name, kind);
            store.HasKey(name);
            store.GetInt(name);
            store.GetFloat(name);
            store.GetString(name);
        };
        std::apply([&](const auto&... key) { (probe(key.name), ...); }, prefkeys::kAll);
        eng::Prefs::Bind(&store);
        std::apply([](const auto&... key) { (SavedState::Get(key), ...); }, prefkeys::kAll);
        SavedState::Set(prefkeys::kGemAmount, 7);
        {
            eng::Prefs::Batch batch;
            SavedState::Set(prefkeys::kPCubes, {0, 3});
            SavedState::Set(prefkeys::kCurrentPercent, 0.5f);
        }
        eng::Prefs::DeleteKey(prefkeys::kIsRateDone.name);
        eng::Prefs::Bind(nullptr);
    }
    eng::PrefsStore again(file);
    again.GetInt(prefkeys::kGemAmount.name);
    return 0;
}

}  // namespace longbar::fuzz
