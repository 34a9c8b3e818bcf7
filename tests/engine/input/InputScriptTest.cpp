/*
 * Checks that input scripts are parsed from JSON text, refused with a message that names the
 * fault, and written out and read back unchanged. Parsing fills an InputScript and returns true,
 * or returns false with the reason in the error string. Save and ToText go the other way, so the
 * round-trip test covers writer and parser together. Loading from disk adds its own check on the
 * kind of file.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/TempFolder.h"

namespace eng {
namespace {

TEST(InputScript, ReadsEveryEventType) {
    InputScript script;
    std::string error;
    // The events stand out of time order in this text: quit comes first in the list but has the
    // latest time.
    ASSERT_TRUE(InputScript::ParseText(R"({"screen": [720, 1280], "events": [
        {"t": 2, "type": "quit"},
        {"t": 0, "type": "pointer_down", "x": 10, "y": 20.5},
        {"t": 0.5, "type": "drag", "dx": -0.25, "duration": 0.3},
        {"t": 0.5, "type": "key_down", "key": "Space"},
        {"t": 1, "type": "click", "path": "Canvas/Panel/Button"},
        {"t": 1, "type": "pause"},
        {"t": 1, "type": "resume"},
        {"t": 0, "type": "pointer_up", "x": 1, "y": 2}
    ]})",
                                       script, error))
        << error;
    EXPECT_EQ(script.width, 720);
    EXPECT_EQ(script.height, 1280);
    // Time order, and file order among equal times.
    std::vector<size_t> order;
    // The index is the event's place in the text, so it shows how the sort moved things: events 1
    // and 7, both at time 0, come first, and event 0 at time 2 comes last.
    for (const auto& e : script.events) order.push_back(e.index);
    EXPECT_EQ(order, (std::vector<size_t>{1, 7, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(script.events[0].position, Vec2(10, 20.5f));
    EXPECT_EQ(script.events[2].type, InputEventType::Drag);
    EXPECT_EQ(script.events[2].dx, -0.25);
    // 0.3 has no exact binary form, but the parser and the compiler round it to the same double,
    // so plain equality holds.
    EXPECT_EQ(script.events[2].duration, 0.3);
    EXPECT_EQ(script.events[3].key, Key::Space);
    EXPECT_EQ(script.events[4].path, "Canvas/Panel/Button");
}

TEST(InputScript, DefaultsScreenAndDragDuration) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::ParseText(R"({"events": [{"t": 0, "type": "drag", "dx": 1}]})", script,
                                       error));
    EXPECT_EQ(script.width, 1080);
    EXPECT_EQ(script.height, 1920);
    // A drag without a duration gets 0, which is allowed; only negative values are refused.
    EXPECT_EQ(script.events[0].duration, 0);
}

TEST(InputScript, ErrorsNameTheEventAndTheField) {
    // The message is a part that the error must contain, not the whole text, so some cases give
    // just the name of the field.
    struct Case {
        const char* text;
        const char* message;
    };
    // Several cases sit at the edge of a number type. 1e400 fits no double and already fails as
    // JSON, whereas 1e39 is a valid double but too large for the float that holds a position. The
    // frame 18446744073709551615 is the largest unsigned 64-bit value, which would read as -1 if
    // taken as signed, and it must meet the same range error. 1000000001 is one past the highest
    // frame allowed.
    const Case cases[] = {
        {R"({"events": [{"t": 0, "type": "quit"}, {"t": 1, "type": "pointer_down", "x": 3}]})",
         "event 1: field \"y\" is missing"},
        {R"({"events": [{"t": 0, "type": "drag", "dx": "wide"}]})",
         "event 0: field \"dx\" must be a number"},
        {R"({"events": [{"t": 0, "type": "drag", "dx": 1, "dur": 2}]})",
         "event 0: field \"dur\" is not a field of this event type"},
        {R"({"events": [{"t": 0, "type": "drag", "dx": 1, "duration": -1}]})",
         "event 0: field \"duration\" must not be negative"},
        {R"({"events": [{"type": "quit"}]})", "event 0: field \"t\" is missing"},
        {R"({"events": [{"t": -0.5, "type": "quit"}]})",
         "event 0: field \"t\" must not be negative"},
        {R"({"events": [{"t": 0, "type": "tap"}]})",
         "event 0: field \"type\" has the unknown value"},
        {R"({"events": [{"t": 0, "type": "key_down", "key": "Spacebar"}]})",
         "event 0: field \"key\" names no known key"},
        {R"({"events": [{"t": 0, "type": "click", "path": ""}]})",
         "event 0: field \"path\" must not be empty"},
        {R"({"events": [{"t": 0, "type": "pause", "x": 1}]})",
         "event 0: field \"x\" is not a field"},
        {R"({"events": [5]})", "event 0 must be an object"},
        {R"({"screen": [1080], "events": []})", "field \"screen\""},
        {R"({"screen": [0, 1920], "events": []})", "field \"screen\""},
        {R"({"screen": [1080.5, 1920], "events": []})", "field \"screen\""},
        {R"({"events": {}})", "field \"events\" must be a list"},
        {R"({"event": []})", "unknown field \"event\""},
        {R"({"events": [)", "not valid JSON"},
        {R"({"events": [{"t": 1e400, "type": "quit"}]})", "not valid JSON"},
        {R"({"events": [{"t": 0, "type": "drag", "dx": 1e308}]})",
         "event 0: field \"dx\" is out of range"},
        {R"({"events": [{"t": 0, "type": "pointer_down", "x": 1e39, "y": 0}]})",
         "event 0: field \"x\" is out of range"},
        // What a recording adds.
        {R"({"events": [{"t": 0, "type": "key_up", "key": "A", "hold": true}]})",
         "event 0: field \"hold\" is not a field"},
        {R"({"events": [{"t": 0, "type": "key_down", "key": "A", "hold": 1}]})",
         "event 0: field \"hold\" must be true or false"},
        {R"({"events": [{"t": 0, "type": "resize", "width": 0, "height": 9}]})",
         "event 0: field \"width\" must be from 1 to 65536"},
        {R"({"events": [{"t": 0, "type": "resize", "width": 9, "height": 2.5}]})",
         "event 0: field \"height\" must be a whole number"},
        {R"({"events": [{"t": 0, "type": "resize", "width": 9}]})",
         "event 0: field \"height\" is missing"},
        {R"({"events": [{"t": 0, "type": "pointer_leave", "frame": -1}]})",
         "event 0: field \"frame\" must be from 0"},
        {R"({"events": [{"t": 0, "type": "pointer_leave", "frame": 1000000001}]})",
         "event 0: field \"frame\" must be from 0 to 1000000000"},
        {R"({"events": [{"t": 0, "type": "quit", "frame": 18446744073709551615}]})",
         "event 0: field \"frame\" must be from 0"},
        {R"({"events": [{"t": 0, "type": "drag", "dx": 1, "frame": 3}]})",
         "event 0: field \"frame\" is not a field"},
        {R"({"events": [{"t": 0, "type": "quit", "before_frame": 3}]})",
         "event 0: field \"before_frame\" is not a field"},
        {R"({"events": [{"t": 0, "type": "pause", "frame": 2, "before_frame": 3}]})",
         "event 0: field \"before_frame\" cannot go with \"frame\""},
        {R"({"steps": [0.016, -0.001], "events": []})", "field \"steps\": step 1 must be"},
        {R"({"steps": [0.016, "slow"], "events": []})", "field \"steps\": step 1 must be"},
        {R"({"steps": 0.016, "events": []})", "field \"steps\" must be a list"},
        {R"({"clock": 20261223, "events": []})", "field \"clock\" must be a local time"},
        {R"({"viewer_closes_ads": "yes", "events": []})",
         "field \"viewer_closes_ads\" must be true or false"},
        {R"({"offline": 0, "events": []})", "field \"offline\" must be true or false"},
    };
    for (const Case& c : cases) {
        // A new script and error for each case, so a message left by one cannot satisfy the next.
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::ParseText(c.text, script, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

// A written script reads back to the same events, to the last bit of every
// time and pixel, in the same order: recordings replay what was recorded.
TEST(InputScript, WrittenScriptReadsBackExactly) {
    InputScript script;
    script.width = 541;
    script.height = 961;
    // The returned reference points into the vector, and the next add may move the elements. Each
    // event therefore has to be filled in completely before another one is added.
    auto add = [&](InputEventType type, double t) -> InputScriptEvent& {
        InputScriptEvent& e = script.events.emplace_back();
        e.type = type;
        e.t = t;
        return e;
    };
    add(InputEventType::PointerDown, 0).position = {0.1f, 1919.999f};
    // nextafter gives the float just below 270, about 269.99997. Writing too few digits would
    // bring it back as 270 and fail the comparison.
    add(InputEventType::PointerMove, 1.0 / 3).position = {std::nextafter(270.0f, 0.0f), -3.5e-7f};
    add(InputEventType::PointerUp, 1.0 / 3).position = {1e30f, 0};
    InputScriptEvent& drag = add(InputEventType::Drag, 0.7);
    // Has more digits than a double can hold; what must survive is the nearest double, not the
    // digits typed here.
    drag.dx = -0.123456789012345678;
    drag.duration = 0.3;
    add(InputEventType::KeyDown, 1e-9).key = Key::Alpha7;
    InputScriptEvent& held = add(InputEventType::KeyDown, 0.01);
    held.key = Key::Space;
    held.hold = true;
    held.frame = 1;
    add(InputEventType::KeyUp, 0.02).key = Key::Space;
    // The highest frame number the parser accepts.
    add(InputEventType::PointerLeave, 0.03).frame = 1'000'000'000;
    InputScriptEvent& resize = add(InputEventType::Resize, 0.04);
    // 65536 and 1 are the two ends of the size range that the parser accepts.
    resize.width = 65536;
    resize.height = 1;
    // Goes without a frame number, because the parser refuses an event that has both.
    add(InputEventType::Pause, 0.05).beforeFrame = 0;
    // The quotes in the path have to be escaped in the JSON and come back as plain quotes.
    add(InputEventType::Click, 2).path = "Canvas/Panel \"A\"/Button";
    add(InputEventType::Pause, 2);
    add(InputEventType::Resume, 123456.789);
    add(InputEventType::Quit, 123456.789);
    // Parsing puts events in time order, so the list to compare with needs the same order: the key
    // press at 1e-9, added after 0.7, moves to second place. The sort must be stable because times
    // repeat: the move and the release at 1/3, the click and the pause at 2, and the resume and
    // the quit at the end keep the order they were added in.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const auto& a, const auto& b) { return a.t < b.t; });

    const eng::test::TempFolder folder;
    const std::string file = (folder / "run.json").string();
    std::string error;
    ASSERT_TRUE(script.Save(file, error)) << error;
    InputScript back;
    ASSERT_TRUE(InputScript::Load(file, back, error)) << error;
    EXPECT_EQ(back.width, 541);
    EXPECT_EQ(back.height, 961);
    ASSERT_EQ(back.events.size(), script.events.size());
    // Compares every field set above. The index is left out, since the events built by hand never
    // set it.
    for (size_t i = 0; i < script.events.size(); ++i) {
        const InputScriptEvent& a = script.events[i];
        const InputScriptEvent& b = back.events[i];
        EXPECT_EQ(b.type, a.type) << i;
        EXPECT_EQ(b.t, a.t) << i;
        EXPECT_EQ(b.position, a.position) << i;
        EXPECT_EQ(b.dx, a.dx) << i;
        EXPECT_EQ(b.duration, a.duration) << i;
        EXPECT_EQ(b.key, a.key) << i;
        EXPECT_EQ(b.path, a.path) << i;
        EXPECT_EQ(b.hold, a.hold) << i;
        EXPECT_EQ(b.width, a.width) << i;
        EXPECT_EQ(b.height, a.height) << i;
        EXPECT_EQ(b.frame, a.frame) << i;
        EXPECT_EQ(b.beforeFrame, a.beforeFrame) << i;
    }
    // Nothing had been put in these parts of the script, so they must come back empty or false.
    EXPECT_TRUE(back.steps.empty());
    EXPECT_TRUE(back.clock.empty());
    EXPECT_FALSE(back.viewerClosesAds);

    // A window's frame lengths come back to the bit, with its clock and viewer.
    script.steps = {0, 1.0 / 60, 0.016666666666666666, std::nextafter(0.02, 1.0), 86400};
    // The clock is a local time given as text; the number in the error cases is refused.
    script.clock = "2026-12-23T14:37:05";
    script.viewerClosesAds = true;
    script.offline = true;
    // The last two steps to survive show why full precision is needed: the one just above 0.02
    // differs from it by a single bit, and rounding in the text would turn it into 0.02.
    ASSERT_TRUE(InputScript::ParseText(script.ToText(), back, error)) << error;
    EXPECT_EQ(back.steps, script.steps);
    EXPECT_EQ(back.clock, script.clock);
    EXPECT_TRUE(back.viewerClosesAds);
    EXPECT_TRUE(back.offline);

    InputScript empty;
    // back still holds the events of the script before, so an empty list shows that parsing
    // replaces the old contents and does not add to them.
    ASSERT_TRUE(InputScript::ParseText(empty.ToText(), back, error)) << error;
    EXPECT_TRUE(back.events.empty());
    // Save does not create a missing folder; it returns false and says why.
    EXPECT_FALSE(script.Save((folder / "missing/run.json").string(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// Only regular files are read: a FIFO or a device would block or never end.
TEST(InputScript, LoadsRegularFilesOnly) {
    // On Linux /dev/zero never ends, /dev/null is empty at once and /tmp is a folder. All three
    // must be turned down with the same message, before anything tries to parse them.
    for (const char* path : {"/dev/zero", "/dev/null", "/tmp"}) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::Load(path, script, error)) << path;
        EXPECT_NE(error.find("is not a readable file"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace eng
