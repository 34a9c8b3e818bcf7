#pragma once
// The game's physics settings (layer names, the collision matrix, gravity),
// read from the repository's assets root as the game host reads them. A test
// whose world needs them fails at once when they are refused.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsSettings.h"
#include "engine/scene/SceneContext.h"

namespace eng::test {

inline PhysicsSettings ProjectPhysics() {
    PhysicsSettings settings;
    std::string error;
    EXPECT_TRUE(settings.LoadProject(SceneContext::DefaultAssetsRoot(), &error)) << error;
    return settings;
}

}  // namespace eng::test
