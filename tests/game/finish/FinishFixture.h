#pragma once
// The runner harness plus the animation types and the finish stair prefab.

#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "game/course/FinishPart.h"
#include "tests/game/runner/RunnerHarness.h"

namespace longbar::testing {

class FinishHarness : public RunnerHarness {
  public:
    static constexpr const char* kStair = "prefabs/finish/FinishStair.json";

    FinishHarness() {
        eng::RegisterAnimTypes(registry);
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

    std::string lastError;
};

}  // namespace longbar::testing
