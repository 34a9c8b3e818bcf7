// The finish course as the simulator plays it: the game's boot on a level
// scene with the shipped stair, a start tap and one drag onto the first rail
// pair's line, then the ride over the rails down onto a tile.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/TypeRegistry.h"
#include "game/course/FinishPart.h"
#include "game/course/FinishStep.h"
#include "game/runner/PlayerController.h"

namespace longbar {
namespace {

std::string Fixture(const char* name) {
    return std::string(LB_SOURCE_DIR) + "/tests/fixtures/game/finish/" + name;
}

struct TraceLog {
    std::vector<nlohmann::json> events;
    std::vector<nlohmann::json> Of(std::string_view kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events) {
            if (e["ev"] == kind) out.push_back(e);
        }
        return out;
    }
    size_t IndexOf(std::string_view kind) const {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]["ev"] == kind) return i;
        }
        return events.size();
    }
};

TEST(FinishRunTest, RidesTheRailsAndLandsOnATileOfTheStair) {
    RegisterFinishTypes(eng::TypeRegistry::Global());
    const auto dir = std::filesystem::temp_directory_path() / "longbar-finish-run";
    std::filesystem::remove_all(dir);
    GameHostOptions options;
    options.dataDir = dir;
    options.logToStderr = false;
    TraceLog run;
    {
        GameHost host(std::move(options));
        host.Engine().GetTrace().SetSink([&](const nlohmann::json& e) { run.events.push_back(e); });
        eng::InputScript script;
        std::string error;
        ASSERT_TRUE(eng::InputScript::Load(Fixture("finish_ride.input.json"), script, error))
            << error;
        eng::ScriptedInputSource input(std::move(script));
        host.SetInputSource(&input);
        ASSERT_TRUE(host.Boot(Fixture("Level_3_Finish.json"), error)) << error;
        for (int frame = 0; frame < 60 * 12; ++frame) host.Frame(1.0 / 60);
        EXPECT_EQ(input.Failures(), 0);
        host.Engine().GetTrace().SetSink(nullptr);
    }
    std::filesystem::remove_all(dir);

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
