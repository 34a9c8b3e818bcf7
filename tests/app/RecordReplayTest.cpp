// A run recorded as an input script replays headless to the same trace: the
// autopilot plays the first level through the game's own boot with its input
// recorded, and the saved recording, played by a ScriptedInputSource with no
// autopilot, gives the same events in the same frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
#include "engine/core/Trace.h"
#include "engine/input/RecordingInputSource.h"
#include "tests/support/ScriptedRun.h"
#include "tests/support/TempFolder.h"

namespace longbar {
namespace {

TEST(RecordReplay, AutopilotRunReplaysToTheSameTrace) {
    // Past the boot scene's hand-over, the start tap and the first level's finish.
    const double seconds = 22;
    const eng::test::TempFolder folder;
    const std::string script = (folder / "run.json").string();
    test::RunTrace recorded;
    {
        GameHostOptions options;
        options.dataDir = folder / "data";
        options.logToStderr = false;
        GameHost host(std::move(options));
        host.Engine().GetTrace().SetSink(
            [&](const nlohmann::json& e) { recorded.events.push_back(e); });
        sim::Autopilot pilot(host.Engine());
        eng::RecordingInputSource recorder(pilot);
        host.SetInputSource(&recorder);
        std::string error;
        ASSERT_TRUE(host.Boot("", error)) << error;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) host.Frame(1.0 / 60);
        ASSERT_TRUE(recorder.Save(script, error)) << error;
        host.Engine().GetTrace().SetSink(nullptr);
    }
    // The run is worth replaying: it started, steered and won.
    ASSERT_FALSE(recorded.Of("runner_start").empty());
    ASSERT_FALSE(recorded.Of("win").empty());

    const test::RunTrace replayed = test::PlayScripted("", script, seconds);
    EXPECT_EQ(replayed.inputFailures, 0);
    ASSERT_EQ(replayed.events.size(), recorded.events.size());
    for (size_t i = 0; i < recorded.events.size(); ++i) {
        ASSERT_EQ(replayed.events[i], recorded.events[i]) << "trace line " << i;
    }
}

}  // namespace
}  // namespace longbar
