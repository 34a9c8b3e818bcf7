// The authored sound events load through the scene loader, name clips that
// synthesize, and are of the kind their use needs.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/audio/AudioTypes.h"
#include "engine/audio/SoundRecipes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "game/look/GameSounds.h"
#include "services/audio/HyperAudioEvent.h"
#include "services/audio/ServicesAudioTypes.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace longbar {
namespace {

using ClipType = HyperAudioEvent::ClipType;

// Walks the audio folder, so a newly added event file is checked without touching the test. A
// failed ASSERT ends the whole walk, and SCOPED_TRACE names the file it stopped at.
TEST(AudioAssets, EveryEventLoadsWithASynthesizedClip) {
    // Declared before the rig, the registry is destroyed after it, which holds good even if the
    // scene context keeps no more than a reference.
    eng::TypeRegistry registry;
    eng::RegisterAudioTypes(registry);
    RegisterServicesAudioTypes(registry);
    eng::test::AudioRig rig;
    // The recipes have to be known before a clip is checked: each clip names its generator, and
    // that name is looked up among them below.
    RegisterGameSounds(rig.engine);
    eng::SceneContext::Of(rig.engine).SetRegistry(registry);
    eng::SceneLoader loader(rig.engine);

    // Events that gameplay stops as well as plays must be music-kind.
    const std::set<std::string> stopped = {"audio/lava.json", "audio/rail_riding.json"};
    const std::string root = std::string(LB_SOURCE_DIR) + "/assets/";
    std::map<std::string, std::shared_ptr<HyperAudioEvent>> events;
    // The iterator does not descend, so the clip files in audio/clips are passed over; they are
    // not events and would fail the cast. The path is rebuilt relative to the assets root, as the
    // loader takes it: audio/lava.json.
    for (const auto& entry : std::filesystem::directory_iterator(root + "audio")) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = "audio/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        eng::LoadResult result = loader.LoadAsset(path);
        ASSERT_TRUE(result.Ok()) << result.error;
        auto event = std::dynamic_pointer_cast<HyperAudioEvent>(result.asset);
        ASSERT_TRUE(event);
        std::shared_ptr<eng::AudioClip> clip = event->Clip();
        ASSERT_TRUE(clip);
        EXPECT_TRUE(eng::SoundRecipes::Of(rig.engine).Has(clip->generator));
        EXPECT_GT(clip->Length(), 0.0f);
        EXPECT_FALSE(clip->Samples().empty());
        EXPECT_GE(event->volume, 0.0f);
        EXPECT_LE(event->volume, 1.0f);
        const ClipType expected = stopped.contains(path) ? ClipType::music : ClipType::sfx;
        EXPECT_EQ(event->clipType, expected);
        events[path] = event;
    }
    // The walk above would pass over an empty folder without complaint. This list pins the ten
    // events that have to exist.
    for (const char* path :
         {"audio/land.json", "audio/gem_collect.json", "audio/stick_collect.json",
          "audio/stick_saw.json", "audio/die_fall.json", "audio/die_hit.json", "audio/finish.json",
          "audio/lava.json", "audio/lava_death.json", "audio/rail_riding.json"}) {
        EXPECT_TRUE(events.contains(path)) << path;
    }
    // A clip file is loaded once: music identity relies on it.
    EXPECT_EQ(loader.LoadAssetAs<eng::AudioClip>("audio/clips/lava.json"),
              events["audio/lava.json"]->Clip());
}

}  // namespace
}  // namespace longbar
