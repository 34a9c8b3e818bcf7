// The rate-us dialog on the shipped level canvas: when it is offered, its
// stars, submit and back, the "Rating" event and the store page, and that
// every way of closing it leads the win flow on exactly once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"
#include "game/ui/RateUs.h"
#include "game/ui/RateUsStar.h"
#include "game/ui/WinPanel.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kDialog = "Canvas/WinPanel/RateUs";
constexpr const char* kStars = "Canvas/WinPanel/RateUs/Card/Stars/Star";

RateUs& Dialog(test::LevelCanvas& level) {
    return *level.Get<WinPanel>("Canvas/WinPanel")->_RateUs;
}

int Opens(test::LevelCanvas& level) {
    int n = 0;
    for (const auto& e : level.Events("win_step")) n += e["step"] == "open";
    return n;
}

std::vector<std::string> Ratings(test::LevelCanvas& level) {
    std::vector<std::string> ratings;
    for (const auto& e : level.Events("analytics")) {
        if (e["name"] == "Rating") ratings.push_back(e["params"]["value"]);
    }
    return ratings;
}

// Wins at level 1 and waits for the dialog.
void ShowDialog(test::LevelCanvas& level) {
    level.Ui().ShowWinPanel(2);
    level.Seconds(2.1);
    ASSERT_NE(level.Find(kDialog), nullptr);
}

TEST(RateUs, OfferedByLevelUntilRated) {
    struct Case {
        int level;
        bool offered;
    };
    test::LevelCanvas level;
    RateUs& dialog = Dialog(level);
    for (const Case c : {Case{1, true}, Case{10, true}, Case{11, false}, Case{12, true},
                         Case{19, false}, Case{20, true}, Case{21, false}, Case{22, false},
                         Case{23, true}, Case{26, true}, Case{27, false}}) {
        EXPECT_EQ(dialog.RateUs_Availability(c.level, false), c.offered) << c.level;
        EXPECT_TRUE(dialog.RateUs_Availability(c.level, true)) << c.level;
        EXPECT_EQ(dialog.level, c.level);
    }
    dialog.Rated();
    for (const int n : {1, 12, 23}) {
        EXPECT_FALSE(dialog.RateUs_Availability(n, false)) << n;
        EXPECT_TRUE(dialog.RateUs_Availability(n, true)) << n;
    }
    const auto logs = level.Events("log");
    EXPECT_EQ(logs.back()["text"], ">> rateUs. isDone:True  ");
}

// The win flow asks with the scene's level number; the dialog shows itself
// only when it is time.
TEST(RateUs, TheWinFlowShowsItOnlyWhenDue) {
    for (const int number : {11, 12, 21, 23}) {
        SCOPED_TRACE(number);
        test::LevelCanvas level;
        GameManager::Instance->CurrentLevel = number;
        level.Ui().ShowWinPanel(2);
        level.Seconds(2.1);
        const bool due = number == 12 || number == 23;
        EXPECT_EQ(level.Find(kDialog) != nullptr, due);
        EXPECT_EQ(level.Find("Canvas/WinPanel/Graphics") != nullptr, !due);
    }
}

// Each way out: a star press, submit with stars, back and the delayed close
// control. Rating marks it done and asks for the store page; every path
// leads to the chest check, and so to the opening, once.
TEST(RateUs, EveryClosingPathLeadsOnOnce) {
    enum class Path { StarPress, Submit, Back, Close };
    for (const Path path : {Path::StarPress, Path::Submit, Path::Back, Path::Close}) {
        SCOPED_TRACE(static_cast<int>(path));
        test::LevelCanvas level;
        ShowDialog(level);
        EXPECT_EQ(level.Find("Canvas/WinPanel/RateUs/Card/CloseBtn"), nullptr)
            << "the close control waits 3 s";
        const bool rates = path == Path::StarPress || path == Path::Submit;
        switch (path) {
            case Path::StarPress:
                level.Click(std::string(kStars) + "4");
                break;
            case Path::Submit:
                level.Get<RateUsStar>(std::string(kStars) + "3")->OnPointerEnter({});
                level.Click("Canvas/WinPanel/RateUs/Card/SubmitBtn");
                break;
            case Path::Back:
                level.Click("Canvas/WinPanel/RateUs/Card/BackBtn");
                break;
            case Path::Close:
                level.Seconds(3.5);
                level.Click("Canvas/WinPanel/RateUs/Card/CloseBtn");
                break;
        }
        level.Seconds(1);
        EXPECT_EQ(level.Find(kDialog), nullptr);
        EXPECT_EQ(Opens(level), 1);
        EXPECT_EQ(RateUs::isRateDone(), rates);
        EXPECT_EQ(level.SavedInt("isRateDone", 0), rates ? 1 : 0);
        const auto opened = level.Events("store_open");
        ASSERT_EQ(opened.size(), rates ? 1u : 0u);
        if (rates) {
            EXPECT_TRUE(opened[0]["url"].get<std::string>().starts_with("https://"));
        }
    }
}

// Hovering lights the stars up to the one entered, and leaving keeps them.
// Submit with none chosen prompts with the toast and a colour wave, and
// rates nothing.
TEST(RateUs, StarsAndSubmitWithoutStars) {
    test::LevelCanvas level;
    ShowDialog(level);
    RateUs& dialog = Dialog(level);
    auto lit = [&] {
        int n = 0;
        for (eng::Image* star : dialog.starImages) n += star->color == dialog.color_selectd;
        return n;
    };
    level.Click("Canvas/WinPanel/RateUs/Card/SubmitBtn");
    const auto toasts = level.Events("toast_strip");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]["kind"], "rateSelectStars");
    level.Seconds(0.35);
    EXPECT_EQ(lit(), 5) << "the wave has reached the last star";
    level.Seconds(1.5);
    EXPECT_EQ(lit(), 0) << "the colours come back from the count";
    EXPECT_NE(level.Find(kDialog), nullptr);
    EXPECT_FALSE(RateUs::isRateDone());

    RateUsStar* third = level.Get<RateUsStar>(std::string(kStars) + "3");
    third->OnPointerEnter({});
    third->OnPointerExit({});
    EXPECT_EQ(dialog.starCount, 3);
    EXPECT_EQ(lit(), 3);
    dialog.RateStar_Click(RateUs::StarBtnEnum::Exit, 5);
    EXPECT_EQ(lit(), 3);
    dialog.RateStar_Click(RateUs::StarBtnEnum::Enter, 1);
    EXPECT_EQ(lit(), 1);
}

// Back sends the level, whether rated and the stars; without the analytics
// service it still closes and sends nothing.
TEST(RateUs, BackSendsTheRatingEvent) {
    auto level = test::LevelCanvas::FromBoot("{}");
    level->Seconds(1);
    RateUs& dialog = Dialog(*level);
    GameManager::Instance->CurrentLevel = 7;
    level->Ui().ShowWinPanel(2);
    level->Seconds(6);  // past the interstitial a level above 1 asks for
    ASSERT_NE(level->Find(kDialog), nullptr);
    dialog.RateStar_Click(RateUs::StarBtnEnum::Enter, 2);
    level->Click("Canvas/WinPanel/RateUs/Card/BackBtn");
    EXPECT_EQ(Ratings(*level), (std::vector<std::string>{"level:7_done:False_rate:2"}));

    level.reset();
    test::LevelCanvas bare;  // no boot scene: no analytics service
    ShowDialog(bare);
    bare.Click("Canvas/WinPanel/RateUs/Card/BackBtn");
    EXPECT_EQ(bare.Find(kDialog), nullptr);
    EXPECT_TRUE(Ratings(bare).empty());
}

}  // namespace
}  // namespace longbar
