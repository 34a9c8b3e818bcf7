#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(InputScript, ReadsEveryEventType) {
    InputScript script;
    std::string error;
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
    for (const auto& e : script.events) order.push_back(e.index);
    EXPECT_EQ(order, (std::vector<size_t>{1, 7, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(script.events[0].position, Vec2(10, 20.5f));
    EXPECT_EQ(script.events[2].type, InputEventType::Drag);
    EXPECT_EQ(script.events[2].dx, -0.25);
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
    EXPECT_EQ(script.events[0].duration, 0);
}

TEST(InputScript, ErrorsNameTheEventAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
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
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::ParseText(c.text, script, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

// Only regular files are read: a FIFO or a device would block or never end.
TEST(InputScript, LoadsRegularFilesOnly) {
    for (const char* path : {"/dev/zero", "/dev/null", "/tmp"}) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::Load(path, script, error)) << path;
        EXPECT_NE(error.find("is not a readable file"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace eng
