// The finish course as the simulator plays it: the game's boot on a level
// scene with the shipped stair, a start tap and one drag onto the first rail
// pair's line, then the ride over the rails down onto a tile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/course/FinishStep.h"
#include "game/runner/PlayerController.h"
#include "tests/support/ScriptedRun.h"

namespace longbar {
namespace {

std::string Fixture(const char* name) {
    return std::string(LB_SOURCE_DIR) + "/tests/fixtures/game/finish/" + name;
}

TEST(FinishStep, RidesTheRailsAndLandsOnATileOfTheStair) {
    const test::RunTrace run =
        test::PlayScripted(Fixture("Level_3_Finish.json"), Fixture("finish_ride.input.json"), 12);
    EXPECT_EQ(run.inputFailures, 0);

    EXPECT_TRUE(run.Of("death").empty()) << run.Of("death").at(0).dump();
    // MaxDelta 1 puts the first pair exactly one unit to the left.
    auto shifts = run.Of("rail_shift");
    ASSERT_FALSE(shifts.empty());
    EXPECT_FLOAT_EQ(shifts[0]["shift"].get<double>(), -1);

    auto landings = run.Of("land");
    ASSERT_FALSE(landings.empty());
    const nlohmann::json& last = landings.back();
    EXPECT_TRUE(last["finish"].get<bool>()) << last.dump();
    // Tile i's top is at -1.2 - 0.25 (i - 1) and the landing snaps 0.1 below.
    const float y = static_cast<float>(last["y"].get<double>());
    const float tile = (-1.2f - 0.1f - y) / 0.25f + 1;
    EXPECT_NEAR(tile, std::round(tile), 0.05f) << "landed at y " << y << ", not on a tile";
    EXPECT_GE(std::round(tile), 2) << "fell off at once instead of riding the first pair";
    EXPECT_LE(std::round(tile), 10);

    auto finishes = run.Of("finish_landing");
    ASSERT_EQ(finishes.size(), 1u);
    // Riding took the runner off the ground over the rails first.
    EXPECT_LT(run.IndexOf("takeoff"), run.IndexOf("finish_landing"));
    EXPECT_TRUE(run.Of("camera_zoom").empty()) << "the finish drop changed the camera's zoom";
    EXPECT_TRUE(run.Of("camera_disconnect").empty());
    EXPECT_LT(run.IndexOf("audio_play"), run.events.size());
}

}  // namespace
}  // namespace longbar
