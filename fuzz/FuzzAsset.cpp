#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/scene/JsonFieldWriter.h"
#include "engine/scene/SceneLoader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "tests/support/TestEngine.h"

namespace longbar::fuzz {

// A data asset file (a material, an animation clip or controller, a sound
// clip or event, ...), loaded as a field naming it would load it; one that
// loads is dumped by the field writer into a second file, which must load
// as well.
int FuzzAsset(const uint8_t* data, size_t size) {
    const std::string file = WriteScratch("asset.json", data, size).string();
    eng::Engine engine(eng::test::QuietConfig());
    PrepareGameEngine(engine);
    eng::SceneLoader loader(engine);
    const eng::LoadResult loaded = loader.LoadAsset(file);
    ExpectNoOutOfMemory(loaded, loader.Label(file));
    if (!loaded) return 0;
    Expect(loaded.asset != nullptr, "a loaded asset is there");

    const std::string dump = eng::JsonFieldWriter::Write(*loaded.asset).dump();
    const std::string again =
        WriteScratch("asset-dump.json", reinterpret_cast<const uint8_t*>(dump.data()), dump.size())
            .string();
    const eng::LoadResult reloaded = loader.LoadAsset(again);
    if (!reloaded) Fail("the dump of a loaded asset is refused: " + reloaded.error);
    Expect(reloaded.asset->TypeName() == loaded.asset->TypeName(),
           "the dump loads as the same type");
    return 0;
}

}  // namespace longbar::fuzz
