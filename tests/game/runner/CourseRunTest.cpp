// The stick's test course as the simulator plays it: the game's boot on the
// course scene and two scripted runs. The first rides the rail gap
// balanced, loses a side to a saw and re-centres, picks up each size, melts
// in lava, is pulled a pickup by the magnet and lets go at a dead end; the
// second steers onto one rail, drops the stick and dies below.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScriptedRun.h"

namespace longbar {
namespace {

test::RunTrace Play(const char* script, double seconds) {
    const std::string root = std::string(LB_SOURCE_DIR);
    return test::PlayScripted(root + "/assets/scenes/TestCourse_1_Stick.json",
                              root + "/tests/fixtures/game/stick/" + script, seconds);
}

TEST(PlayerController, RidesBalancedLosesASideReCentresCollectsAndMelts) {
    const test::RunTrace run = Play("course.input.json", 12);

    std::vector<int> counts;
    for (const auto& p : run.Of("pickup")) counts.push_back(p["count"]);
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 3), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(run.Of("stick_count")[2]["count"], 8);

    const auto cuts = run.Of("cut");
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0]["side"], "right");
    // The saw stands at x 4 with a 1-unit edge: the right side keeps 3.5.
    EXPECT_FLOAT_EQ(cuts[0]["right"].get<float>(), 3.5f);
    EXPECT_LT(cuts[0]["t"].get<double>(), run.FirstTime("recentre"));
    EXPECT_NEAR(run.FirstTime("recentre") - cuts[0]["t"].get<double>(), 0.5, 0.05);

    size_t balanced = 0;
    for (const auto& r : run.Of("rails")) {
        if (r["state"] == "balanced") {
            ++balanced;
            EXPECT_FLOAT_EQ(r["speed"].get<float>(), 2.2f);
        }
    }
    EXPECT_GT(balanced, 40u) << "rode the first gap on both rails";
    EXPECT_TRUE(run.Of("drop").empty()) << run.Of("drop")[0].dump();

    const auto ticks = run.Of("lava_tick");
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_NEAR(ticks[0]["length"].get<float>() - ticks[1]["length"].get<float>(), 0.5f, 1e-5);
    EXPECT_EQ(run.Of("gem").size(), 2u);
    EXPECT_EQ(run.Of("gem_arrive").back()["gems"], 2);
    EXPECT_EQ(run.Of("magnet").size(), 1u);
    EXPECT_EQ(run.Of("pickup_fly").size(), 1u);
    // The course ends on a dead-end rail over the second gap.
    ASSERT_EQ(run.Of("dead_end").size(), 1u);
    const auto deaths = run.Of("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "deadzone");
    EXPECT_GT(deaths[0]["t"].get<double>(), run.FirstTime("dead_end"));
}

TEST(PlayerController, OnOneRailTheStickDropsAndTheRunnerDies) {
    const test::RunTrace run = Play("one_rail.input.json", 6);
    const auto drops = run.Of("drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]["rule"], "one_rail");
    const auto deaths = run.Of("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "deadzone");
    EXPECT_GT(deaths[0]["t"].get<double>(), drops[0]["t"].get<double>());
}

}  // namespace
}  // namespace longbar
