// The pieces' test course as the simulator plays it: a scripted run and the
// autopilot's. The scripted runner's stick stops the sliding block, it runs
// over the belt, steers into the portal and comes out past the gap.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/LevelRun.h"
#include "tests/support/ScriptedRun.h"

namespace longbar {
namespace {

const std::string kRoot = LB_SOURCE_DIR;

TEST(CoursePieces, ScriptedRunStopsTheBlockRidesTheBeltAndJumpsThePortal) {
    const test::RunTrace run =
        test::PlayScripted(kRoot + "/assets/scenes/TestCourse_2_Pieces.json",
                           kRoot + "/tests/fixtures/course/pieces.input.json", 10);
    EXPECT_EQ(run.inputFailures, 0);

    const auto stops = run.Of("obstacle_stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["object"], "SlidingBlock_1");
    EXPECT_EQ(stops[0]["by"], "Stick");
    EXPECT_GT(stops[0]["u"].get<float>(), 0);
    EXPECT_LT(stops[0]["u"].get<float>(), 1);

    ASSERT_FALSE(run.Of("treadmill_contact").empty());
    EXPECT_EQ(run.Of("treadmill_contact")[0]["other"], "Player");

    const auto jumps = run.Of("teleport");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_LT(jumps[0]["fromX"].get<float>(), -0.5f) << "the drag took it into the portal's lane";
    EXPECT_FLOAT_EQ(jumps[0]["toX"].get<float>(), 2);
    EXPECT_FLOAT_EQ(jumps[0]["toZ"].get<float>(), 54);
    // Past the gap the runner lands on the finish: no death on the way.
    EXPECT_TRUE(run.Of("death").empty()) << run.Of("death")[0].dump();
    EXPECT_EQ(run.Of("win").size(), 1u);
    EXPECT_LT(run.FirstTime("obstacle_stop"), run.FirstTime("teleport"));
}

TEST(CoursePieces, AutopilotTimesTheBlockTakesThePortalAndWins) {
    sim::LevelRunOptions options;
    options.sceneList = kRoot + "/tests/fixtures/course/pieces.list.json";
    std::stringstream trace;
    options.trace = &trace;
    const sim::LevelResult result = sim::PlayLevel(1, options);
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.finished) << result.cause;
    EXPECT_TRUE(result.broken.empty());
    int jumps = 0;
    for (std::string line; std::getline(trace, line);) {
        const auto e = nlohmann::json::parse(line);
        // The block slides across the whole path: the body misses it only
        // by being where the block will not be when the runner gets there.
        if (e["ev"] == "obstacle_stop") {
            EXPECT_NE(e["by"], "Player") << "ran into the block";
        }
        if (e["ev"] == "teleport") ++jumps;
    }
    EXPECT_EQ(jumps, 1);
}

}  // namespace
}  // namespace longbar
