/*
 * Runs the same fall twice, once with objects built in code and once with a scene loaded from a
 * fixture, and expects ContactLogger to write the same three lines to the engine's trace both
 * times.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/core/Trace.h"
#include "engine/physics/ContactLogger.h"

namespace eng::test {
namespace {

// The probe scene's set-up built by hand: a crate falls through a trigger
// onto a floor and logs what it touches.
TEST(ContactLogger, LogsEachContactEventWithTheOtherObjectsName) {
    PhysicsScene s;
    s.engine.GetTrace().Capture(true);
    s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    s.Box("Gate", {0, 2.5f, 0}, {3, 0.5f, 3})->GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The crate clears the gate's lower face at 2.25 when its centre is at 1.75, with its
    // underside still 1.25 above the floor, so the trigger exit comes before the floor's enter.
    // Resting on the floor must add no further lines.
    GameObject* crate = s.Box("Crate", {0, 5, 0}, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<ContactLogger>();
    s.Steps(100);
    std::vector<std::string> lines;
    for (const auto& e : s.engine.GetTrace().Events("log")) lines.push_back(e["text"]);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"trigger enter Gate", "trigger exit Gate", "enter Floor"}));
}

}  // namespace
}  // namespace eng::test

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"

namespace eng::test {
namespace {

TEST(ContactLogger, ProbeSceneLoadsAndLogsItsContacts) {
    // Registered before the load, so that the component names in the scene file can be resolved.
    RegisterPhysicsTypes(TypeRegistry::Global());
    PhysicsScene s;
    s.engine.GetTrace().Capture(true);
    const LoadResult loaded = SceneLoader(s.engine).LoadScene(std::string(LB_SOURCE_DIR) +
                                                              "/tests/fixtures/physics/Probe.json");
    // Stops here with the loader's message, since stepping an empty scene would only show up as
    // missing lines.
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    s.Steps(100);
    std::vector<std::string> lines;
    for (const auto& e : s.engine.GetTrace().Events("log")) lines.push_back(e["text"]);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"trigger enter Gate", "trigger exit Gate", "enter Floor"}));
}

}  // namespace
}  // namespace eng::test
