#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/ByteReader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "game/flow/Base64.h"
#include "game/flow/GameManager.h"
#include "game/flow/IntArrayCodec.h"
#include "game/flow/Loading.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/SavedState.h"
#include "game/ui/Setting.h"
#include "game/ui/StickUpgrade.h"
#include "game/ui/UIManager.h"
#include "platform/Platform.h"
#include "platform/ScriptedProgressionAnalytics.h"
#include "tests/support/TestEngine.h"

namespace longbar::fuzz {

namespace {

// How one key is stored, by the value of its byte modulo 5.
enum class Stored { Absent, Int, Float, Text, Base64Text };

// The input: for each key of prefkeys::kAll in order, a byte choosing how it
// is stored, then its value: 4 bytes for an int (least significant first) or
// a float (its bits), a length byte and that many bytes for a text (stored as
// it is, or as the Base64 of those bytes, so that the int-array decoding gets
// past the Base64 alphabet). What is left is a text for the Base64 decoder
// on its own.
void StoreKeys(ByteReader& in, eng::PrefsStore& store) {
    const auto put = [&](std::string_view name) {
        switch (static_cast<Stored>(in.Byte() % 5)) {
            case Stored::Absent:
                break;
            case Stored::Int:
                store.SetInt(name, in.Int());
                break;
            case Stored::Float:
                store.SetFloat(name, in.Float());
                break;
            case Stored::Text:
                store.SetString(name, in.Text());
                break;
            case Stored::Base64Text: {
                const std::string bytes = in.Text();
                store.SetString(
                    name, Base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 bytes.size())));
                break;
            }
        }
    };
    std::apply([&](const auto&... key) { (put(key.name), ...); }, prefkeys::kAll);
}

void ReadKeys() {
    std::apply([](const auto&... key) { (SavedState::Get(key), ...); }, prefkeys::kAll);
    const std::vector<int> cubes = SavedState::Get(prefkeys::kPCubes);
    Expect(IntArrayCodec::Decode(prefkeys::kPCubes.name, IntArrayCodec::Encode(cubes)) == cubes,
           "an int array read back encodes to the same array");
    Setting::ReadVibrating();
    StickUpgrade::GetStickSize();
}

void DecodeAlone(std::string_view text) {
    const auto bytes = Base64Decode(text);
    if (!bytes) return;
    Expect(Base64Encode(*bytes) == text, "only canonical Base64 decodes");
}

// The saved level keys after a boot or an advance: an index on the list and
// the level keys the game never writes below 0.
void ExpectLevelKeys(int count, const char* after) {
    const int level = eng::Prefs::GetInt(GameManager::LEVELKEY.name, -1);
    Expect(level >= 1 && level < count,
           std::string("the saved level is on the list after ") + after);
    Expect(eng::SceneManager::ActiveSceneIndex() == level,
           std::string("the saved level is the one playing after ") + after);
    Expect(SavedState::Get(GameManager::LEVELOFFSET) >= 0 &&
               SavedState::Get(GameManager::LOOPNUM) >= 0,
           std::string("the level offset and loop count are not negative after ") + after);
    Expect(UIManager::Instance && UIManager::Instance->DisplayedLevel >= 0,
           std::string("the displayed level number is not negative after ") + after);
}

// The sequence's small fixture scenes, booted and advanced once.
void BootAndAdvance(eng::Engine& engine) {
    constexpr double kFrame = 1.0 / 60.0;
    eng::SceneManager scenes(engine);
    Expect(scenes.LoadSceneList(LB_SOURCE_DIR "/tests/fixtures/game/sequence/list.json").Ok(),
           "the sequence's scene list loads");
    Expect(scenes.LoadSceneNow(0).Ok(), "the boot scene loads");
    engine.Frame(kFrame);
    eng::GameObject* boot = engine.Find("Loading");
    Expect(boot && boot->GetComponent<Loading>(), "the boot scene has its Loading");
    boot->GetComponent<Loading>()->LoadLevel();
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    ExpectLevelKeys(scenes.Count(), "the boot");

    Expect(static_cast<bool>(GameManager::Instance), "a level scene has its GameManager");
    GameManager::Instance->LoadNextLevel();
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    ExpectLevelKeys(scenes.Count(), "an advance");
    engine.UnloadAllScenes();
}

}  // namespace

int FuzzSavedState(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    eng::Engine engine(eng::test::QuietConfig());
    PrepareGameEngine(engine);
    eng::PrefsStore store;
    eng::Prefs::Bind(&store);
    ScriptedProgressionAnalytics analytics;
    Platform::SetProgressionAnalytics(&analytics);

    StoreKeys(in, store);
    ReadKeys();
    DecodeAlone(in.Rest());
    BootAndAdvance(engine);

    Platform::SetProgressionAnalytics(nullptr);
    eng::Prefs::Bind(nullptr);
    return 0;
}

}  // namespace longbar::fuzz
