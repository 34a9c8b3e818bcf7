#pragma once
// The runner harness plus animation, silent audio with the sound manager,
// and the finish stair prefab: for the runner's looks and landing and for the
// finish course.

#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "game/course/FinishPart.h"
#include "game/look/GameSounds.h"
#include "services/audio/HyperAudioManager.h"
#include "services/audio/ServicesAudioTypes.h"
#include "tests/support/RunnerHarness.h"

namespace longbar::testing {

class FinishHarness : public RunnerHarness {
  public:
    static constexpr const char* kStair = "prefabs/finish/FinishStair.json";

    FinishHarness() {
        RegisterGameSounds(engine);
        eng::RegisterAnimTypes(registry);
        eng::RegisterAudioTypes(registry);
        RegisterServicesAudioTypes(registry);
        RegisterFinishTypes(registry);
    }

    // A live copy of the shipped finish stair at `position`.
    eng::GameObject* Stair(const eng::Vec3& position = {0, 0, 0}) {
        eng::LoadResult prefab = eng::SceneLoader(engine).LoadPrefab(kStair);
        if (!prefab.Ok()) {
            lastError = prefab.error;
            return nullptr;
        }
        return eng::Instantiate(*prefab.roots.at(0), position, eng::Quat(1, 0, 0, 0));
    }

    template <class T>
    std::shared_ptr<T> Asset(std::string_view path) {
        return eng::SceneLoader(engine).LoadAssetAs<T>(path);
    }

    void SoundManager() { engine.CreateGameObject("Audio")->AddComponent<HyperAudioManager>(); }

    // The runner with its shipped animator controller.
    PlayerController& AnimatedRunner(const eng::Vec3& position = {0, 0, 0}) {
        eng::GameObject& body = Body(position);
        auto* animator = body.AddComponent<eng::Animator>();
        animator->SetController(Asset<eng::AnimatorController>("anim/Runner.controller.json"));
        return Runner(body);
    }
    static eng::Animator& AnimatorOf(PlayerController& runner) {
        return *runner.gameObject().GetComponent<eng::Animator>();
    }

    std::string lastError;
    eng::AudioSystem audio{engine, std::make_unique<eng::SilentAudioBackend>(&engine.GetTrace())};
};

}  // namespace longbar::testing
