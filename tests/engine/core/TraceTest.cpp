#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Each event is written over the last one of its kind: whatever the last one
// had (a longer string, a longer list, a field this one lacks, a field named
// like a stamp) must not show through.
TEST(Trace, AnEventOfAKindSeenBeforeCarriesOnlyItsOwnFields) {
    Engine engine(QuietConfig());
    Trace& trace = engine.GetTrace();
    std::vector<nlohmann::json> seen;
    trace.SetSink([&seen](const nlohmann::json& event) { seen.push_back(event); });
    engine.Frame(1.0 / 60);
    const std::array<std::string_view, 3> names = {"first", "second",
                                                   "a name too long to be inline"};
    const auto first = [&](size_t n) { return Trace::Names(names.data(), n); };
    const std::vector<std::pair<std::function<void()>, nlohmann::json>> cases = {
        {[&] { trace.Emit("k", "a", 1, "b", "a string too long to be kept inline"); },
         {{"a", 1}, {"b", "a string too long to be kept inline"}}},
        {[&] { trace.Emit("k", "a", 2, "b", "x"); }, {{"a", 2}, {"b", "x"}}},
        {[&] { trace.Emit("k", "a", 3); }, {{"a", 3}}},
        {[&] {
             trace.Emit("k", "a", std::array<float, 2>{1, 2});
         },
         {{"a", {1.0, 2.0}}}},
        {[&] {
             trace.Emit("k", "a", std::array<float, 3>{4, 5, 6});
         },
         {{"a", {4.0, 5.0, 6.0}}}},
        {[&] { trace.Emit("k", "a", "now a string"); }, {{"a", "now a string"}}},
        {[&] {
             trace.Send("k", {{"a", {{"x", 1}, {"y", "z"}}}, {"c", "s"}});
         },
         {{"a", {{"x", 1}, {"y", "z"}}}, {"c", "s"}}},
        {[&] {
             trace.Send("k", {{"a", {{"x", 2}, {"w", "v"}}}, {"c", "t"}});
         },
         {{"a", {{"x", 2}, {"w", "v"}}}, {"c", "t"}}},
        {[&] {
             trace.Send("k", {{"frame", -1}});
         },
         {{"frame", -1}}},
        {[&] { trace.Emit("k", "ev", "mine", "t", 9); }, {{"ev", "mine"}, {"t", 9}}},
        {[&] { trace.Emit("k", "a", 1); }, {{"a", 1}}},
        {[&] { trace.Emit("k", "a", first(2)); }, {{"a", {"first", "second"}}}},
        {[&] { trace.Emit("k", "a", first(0)); }, {{"a", nlohmann::json::array()}}},
        {[&] { trace.Emit("k", "a", first(3)); },
         {{"a", {"first", "second", "a name too long to be inline"}}}},
        {[&] { trace.Emit("k", "a", first(1)); }, {{"a", {"first"}}}},
        {[&] { trace.Emit("k", "a", "no longer a list"); }, {{"a", "no longer a list"}}},
        {[&] { trace.Emit("k", "a", first(2)); }, {{"a", {"first", "second"}}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].first();
        nlohmann::json expected = cases[i].second;
        expected.emplace("t", std::round(engine.Clock().time * 1e6) / 1e6);
        expected.emplace("frame", engine.Clock().frameCount);
        expected.emplace("ev", "k");
        ASSERT_EQ(seen.size(), i + 1);
        EXPECT_EQ(seen[i], expected) << "case " << i;
    }
}

// A sink may send while it is handed an event, even one of the same kind:
// the event it holds must stay as it was.
TEST(Trace, ASinkThatSendsKeepsTheEventItHolds) {
    Engine engine(QuietConfig());
    Trace& trace = engine.GetTrace();
    std::vector<nlohmann::json> seen;
    trace.SetSink([&](const nlohmann::json& event) {
        const nlohmann::json before = event;
        if (event["depth"] == 0) {
            trace.Emit("k", "depth", 1, "extra", "a nested event's text");
            trace.Send("k", {{"depth", 1}});
        }
        EXPECT_EQ(event, before);
        seen.push_back(event);
    });
    trace.Emit("k", "depth", 0);
    trace.Emit("k", "depth", 0);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0]["extra"], "a nested event's text");
    EXPECT_FALSE(seen[1].contains("extra"));
    EXPECT_EQ(seen[2]["depth"], 0);
    EXPECT_EQ(seen[5]["depth"], 0);
}

// A line of the writer is the JSON library's own dump of the event, however
// many lines the buffer has held before.
TEST(TraceWriter, WritesEachEventAsTheJsonLibraryDumpsIt) {
    const std::vector<nlohmann::json> events = {
        {{"ev", "a"}, {"t", 0.1}, {"frame", 7}},
        {{"text", "quote \" slash \\ tab \t caf\xC3\xA9"}, {"n", -3}, {"big", 1e300}},
        {{"list", {1, 2.5, "three", nullptr, true}}, {"nested", {{"b", 1}, {"a", {}}}}},
        nlohmann::json::object(),
    };
    TraceWriter writer;
    std::string expected;
    for (const nlohmann::json& event : events) {
        writer.AppendLine(event);
        expected += event.dump() + "\n";
    }
    EXPECT_EQ(writer.Text(), expected);
    writer.Clear();
    writer.AppendLine(events[1]);
    EXPECT_EQ(writer.Text(), events[1].dump() + "\n");
}

}  // namespace
}  // namespace eng::test
