#pragma once
// Plays a scene through the game's own boot with an input script, as the
// simulator does, and keeps the trace: the harness of the tests that check a
// whole run by what it shows.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/support/TempFolder.h"

namespace longbar::test {

struct RunTrace {
    std::vector<nlohmann::json> events;
    int inputFailures = 0;

    std::vector<nlohmann::json> Of(std::string_view kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events) {
            if (e["ev"] == kind) out.push_back(e);
        }
        return out;
    }
    // events.size() when there is none.
    size_t IndexOf(std::string_view kind) const {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]["ev"] == kind) return i;
        }
        return events.size();
    }
    // -1 when there is none.
    double FirstTime(std::string_view kind) const {
        const size_t i = IndexOf(kind);
        return i < events.size() ? events[i]["t"].get<double>() : -1;
    }
};

// Boots `scene` (a path; the scene list's boot scene when empty) with the
// input script at `script` on a fresh data folder (kept when the test fails)
// and plays `seconds` of 1/60 s frames. Failures to load are test failures.
inline RunTrace PlayScripted(const std::string& scene, const std::string& script, double seconds) {
    const eng::test::TempFolder folder;
    GameHostOptions options;
    options.dataDir = folder / "data";
    options.logToStderr = false;
    RunTrace run;
    {
        GameHost host(std::move(options));
        host.Engine().GetTrace().SetSink([&](const nlohmann::json& e) { run.events.push_back(e); });
        eng::InputScript input;
        std::string error;
        EXPECT_TRUE(eng::InputScript::Load(script, input, error)) << error;
        eng::ScriptedInputSource source(std::move(input));
        host.SetInputSource(&source);
        EXPECT_TRUE(host.Boot(scene, error)) << error;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) host.Frame(1.0 / 60);
        run.inputFailures = source.Failures();
        host.Engine().GetTrace().SetSink(nullptr);
    }
    return run;
}

}  // namespace longbar::test
