// The character progress panel on the shipped level canvas, showing after
// showing through real level changes: the fill from a new install to the
// tenth showing, the claim and the decline, and the owned characters it
// skips.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/flow/SavedState.h"
#include "game/ui/CharacterPiggy.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kPanel = "Canvas/PiggyPanel";
constexpr const char* kClaim = "Canvas/PiggyPanel/Controls/ClaimBtn";
// 0.2 s wait, a 1 s fill, then 1 s of shrink before the next level.
constexpr double kFilled = 1.4;
constexpr double kShrunk = 1.1;

std::string Percent(test::LevelCanvas& level) {
    const eng::Text* text = level.Get<eng::Text>("Canvas/PiggyPanel/Card/Percent");
    return text ? text->text : "<hidden>";
}

float SavedPercent() {
    return SavedState::Get(CharacterPiggy::CURRENTPERCENTKEY);
}

int SavedCharacter() {
    return SavedState::Get(CharacterPiggy::CURRENTCHARACTERINDEXKEY, -1);
}

// Continue on the win panel, as the player would.
void Continue(test::LevelCanvas& level) {
    level.Ui().CloseWinPanel();
    level.Frames(1);
}

// From a new install, ten showings: 00% to 10% first, the shrink and the next
// level; the tenth reaches 100 % and waits with the claim control, the
// position already saved past the character. Declined, it stays locked and
// the next showing starts the next character at 00%.
TEST(CharacterPiggy, TenShowingsCompleteACharacterAndDeclineMovesOn) {
    test::LevelCanvas level("scenes/Level_1_City.json", {{"isRateDone", 1}});
    for (int showing = 1; showing <= 10; ++showing) {
        SCOPED_TRACE(showing);
        const size_t loads = level.Events("scene_load").size();
        Continue(level);
        ASSERT_NE(level.Find(kPanel), nullptr);
        EXPECT_EQ(level.Find("Canvas/WinPanel/Graphics"), nullptr);
        char start[8];
        std::snprintf(start, sizeof start, "%02d%%", (showing - 1) * 10);
        EXPECT_EQ(Percent(level), start);
        level.Seconds(kFilled);
        char end[8];
        std::snprintf(end, sizeof end, "%02d%%", showing * 10);
        EXPECT_EQ(Percent(level), end);
        if (showing < 10) {
            EXPECT_EQ(SavedCharacter(), 0);
            EXPECT_NEAR(SavedPercent(), 0.1f * static_cast<float>(showing), 1e-5f);
            EXPECT_EQ(level.Find(kClaim), nullptr);
            level.Seconds(kShrunk);
            EXPECT_EQ(level.Events("scene_load").size(), loads + 1) << "on to the next level";
        }
    }
    EXPECT_NE(level.Find(kClaim), nullptr);
    EXPECT_EQ(SavedCharacter(), 1);
    EXPECT_EQ(SavedPercent(), 0.0f);
    level.Seconds(3);
    EXPECT_NE(level.Find(kPanel), nullptr) << "it waits for the player";
    level.Click("Canvas/PiggyPanel/Controls/DeclineBtn");
    level.Frames(1);
    EXPECT_FALSE(ShopMenu::Instance->HasCharacter(1)) << "declined: still locked";
    Continue(level);
    EXPECT_EQ(Percent(level), "00%");
    EXPECT_EQ(level.Events("piggy").back()["character"], 2);
}

// At 100 % an earned ad unlocks the character and goes on; an ad that does
// not fill leaves the panel waiting.
TEST(CharacterPiggy, TheClaimUnlocksForAnEarnedAd) {
    for (const bool earned : {true, false}) {
        SCOPED_TRACE(earned);
        auto level = test::LevelCanvas::FromBoot(earned ? R"({"rewarded": [{"show": "earned"}]})"
                                                        : R"({"rewarded": [{"fill": false}]})");
        SavedState::Set(CharacterPiggy::CURRENTCHARACTERINDEXKEY, 0);
        SavedState::Set(CharacterPiggy::CURRENTPERCENTKEY, 0.9f);
        level->Seconds(1);
        const int index = eng::SceneManager::ActiveSceneIndex();
        Continue(*level);
        level->Seconds(kFilled);
        ASSERT_NE(level->Find(kClaim), nullptr);
        EXPECT_EQ(level->Events("render_pack").back()["mode"], "Piggy");
        level->Click(kClaim);
        level->Seconds(7);
        EXPECT_EQ(ShopMenu::Instance->HasCharacter(1), earned);
        EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), earned ? index + 1 : index);
        EXPECT_EQ(level->Find(kPanel) != nullptr, !earned);
    }
}

// Owned characters of the order are passed over without saving the new
// position; with every one owned the panel never shows.
TEST(CharacterPiggy, OwnedCharactersAreSkipped) {
    test::LevelCanvas level;
    SavedState::Set(CharacterPiggy::CURRENTPERCENTKEY, 0.3f);
    ShopMenu::Instance->PurchaseIndex(1);
    Continue(level);
    ASSERT_NE(level.Find(kPanel), nullptr);
    EXPECT_EQ(level.Events("piggy").back()["character"], 2);
    EXPECT_EQ(Percent(level), "30%");
    EXPECT_EQ(SavedCharacter(), 0) << "the skip is not saved";

    level.Seconds(3);
    for (int i = 2; i <= 8; ++i) ShopMenu::Instance->PurchaseIndex(i);
    const int index = eng::SceneManager::ActiveSceneIndex();
    Continue(level);
    EXPECT_EQ(level.Find(kPanel), nullptr);
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), index + 1);
    EXPECT_EQ(level.Events("piggy_skip").size(), 1u);
}

// Continue and a 5X reward that comes back late both open the panel; the
// reward still pays, and the win advances the progress once.
TEST(CharacterPiggy, OpensOncePerLevel) {
    test::LevelCanvas level("scenes/Level_1_City.json", {{"isRateDone", 1}});
    level.Ui().StickCount = 10;
    level.Ui().ShowWinPanel(3);
    level.Seconds(2.8);
    const int before = level.Ui().GemCount;
    Continue(level);
    WinPanel* win = level.Ui().winPanel->GetComponent<WinPanel>();
    win->OnAdFinished();
    level.Frames(1);
    EXPECT_EQ(level.Ui().GemCount, before + 120);
    EXPECT_EQ(level.Events("piggy").size(), 1u);
    EXPECT_NEAR(SavedPercent(), 0.1f, 1e-6f);
}

}  // namespace
}  // namespace longbar
