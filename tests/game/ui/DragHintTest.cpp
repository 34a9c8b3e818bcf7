// The first level's steering hint through the shipped canvas: it comes with
// the run on level 1 only, a tap does not dismiss it, the first drag does,
// and it stays gone for the rest of the level.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/ui/DragHint.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kHint = "Canvas/GameHUD/DragHint";

std::unique_ptr<eng::ScriptedInputSource> Script(const std::string& events) {
    eng::InputScript script;
    std::string error;
    EXPECT_TRUE(eng::InputScript::ParseText(R"({"screen": [540, 960], "events": [)" + events + "]}",
                                            script, error))
        << error;
    return std::make_unique<eng::ScriptedInputSource>(std::move(script));
}

bool Visible(test::LevelCanvas& level) {
    const eng::GameObject* hint = level.Find(kHint);
    return hint && hint->ActiveInHierarchy();
}

TEST(DragHint, ShowsWithTheFirstLevelsRunUntilTheFirstDrag) {
    test::LevelCanvas level;
    // Start and a second tap: neither is a drag.
    auto input = Script(R"({"t": 0.5, "type": "click", "path": "Canvas/StartMenu/TouchArea"},
                           {"t": 1.0, "type": "pointer_down", "x": 270, "y": 300},
                           {"t": 1.05, "type": "pointer_up", "x": 272, "y": 301},
                           {"t": 2.0, "type": "drag", "dx": 0.2, "duration": 0.3})");
    level.host->SetInputSource(input.get());
    EXPECT_FALSE(Visible(level)) << "not before the run";
    level.Seconds(0.6);
    ASSERT_TRUE(Visible(level));
    const float x0 =
        level.Get<eng::RectTransform>(std::string(kHint) + "/Hand")->anchoredPosition.x;
    level.Seconds(0.6);
    EXPECT_TRUE(Visible(level)) << "a tap is no drag";
    EXPECT_NE(level.Get<eng::RectTransform>(std::string(kHint) + "/Hand")->anchoredPosition.x, x0)
        << "the mark swings";
    level.Seconds(1.0);
    EXPECT_FALSE(Visible(level)) << "the first drag dismisses it";
    level.Seconds(2.0);
    EXPECT_FALSE(Visible(level));
    const auto events = level.Events("drag_hint");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["visible"], true);
    EXPECT_EQ(events[1]["visible"], false);
    level.host->SetInputSource(nullptr);
}

TEST(DragHint, LaterLevelsNeverShowIt) {
    test::LevelCanvas level("scenes/Level_2_City.json");
    level.Click("Canvas/StartMenu/TouchArea");
    level.Seconds(1);
    EXPECT_FALSE(Visible(level));
    for (const auto& e : level.Events("drag_hint")) EXPECT_EQ(e["visible"], false);
}

}  // namespace
}  // namespace longbar
