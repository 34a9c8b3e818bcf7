#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

// The fields handed over become the event itself: every one must arrive,
// stamped with time, frame and kind, and a field named like a stamp keeps
// the caller's value.
TEST(Trace, AnEventCarriesItsFieldsAndItsStamps) {
    Engine engine(QuietConfig());
    Trace& trace = engine.GetTrace();
    std::vector<nlohmann::json> seen;
    trace.SetSink([&seen](const nlohmann::json& event) { seen.push_back(event); });
    engine.Frame(1.0 / 60);
    trace.Emit("jump", "height", 2.5, "who", "runner");
    trace.Send("odd", nlohmann::json{{"frame", -1}, {"ev", "kept"}});
    trace.Send("bare", nlohmann::json(3));  // not an object: only the stamps
    trace.SetSink(nullptr);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0]["ev"], "jump");
    EXPECT_EQ(seen[0]["height"], 2.5);
    EXPECT_EQ(seen[0]["who"], "runner");
    EXPECT_EQ(seen[0]["frame"], engine.Clock().frameCount);
    EXPECT_DOUBLE_EQ(seen[0]["t"].get<double>(), std::round(engine.Clock().time * 1e6) / 1e6);
    EXPECT_EQ(seen[1]["frame"], -1);
    EXPECT_EQ(seen[1]["ev"], "kept");
    EXPECT_TRUE(seen[1].contains("t"));
    EXPECT_EQ(seen[2].size(), 3u);
    EXPECT_EQ(seen[2]["ev"], "bare");
}

}  // namespace
}  // namespace eng::test
