// The character shop on the shipped level canvas: what a new install owns
// and wears, the random unlock for gems and its draw, gems for ads, choosing,
// the material rule on every body that wears a character, and a damaged
// owned list.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/flow/IntArrayCodec.h"
#include "game/runner/PlayerController.h"
#include "game/ui/RenderPack.h"
#include "game/ui/ShopBtn.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kShop = "Canvas/ShopPanel";
constexpr const char* kOpen = "Canvas/StartMenu/ShopButton";

std::string Item(int i) {
    return std::string(kShop) + "/Card/Grid/Item" + std::to_string(i);
}

std::vector<std::string> Worn(const eng::SkinnedMeshRenderer& body) {
    std::vector<std::string> paths;
    for (const auto& m : body.Materials()) paths.push_back(m ? m->Path() : "");
    return paths;
}

const std::string kOutfit = "prefabs/materials/RunnerOutfit.json";
const std::string kSkin = "prefabs/materials/RunnerSkin.json";

ShopMenu& Shop() {
    return *ShopMenu::Instance;
}

// The locks and borders as the buttons show them: "L" locked, "S" chosen,
// "o" owned.
std::string Buttons(test::LevelCanvas& level) {
    std::string looks;
    for (int i = 0; i < 9; ++i) {
        const ShopBtn* b = level.Get<ShopBtn>(Item(i));
        const auto* img = level.Get<eng::Image>(Item(i) + "/Img");
        const auto* press = level.Get<eng::Button>(Item(i));
        EXPECT_EQ(img->sprite, b->IsLocked() ? "lock" : b->Icon);
        EXPECT_EQ(press->interactable, !b->IsLocked());
        looks += b->IsLocked() ? 'L' : (b->IsSelected() ? 'S' : 'o');
    }
    return looks;
}

TEST(ShopMenu, ANewInstallOwnsTheFirstCharacterAndSavesNothingUntilAnUnlock) {
    test::LevelCanvas level;
    EXPECT_EQ(PlayerController::Instance->PlayerMesh->MeshName(), "boy");
    EXPECT_TRUE(Shop().HasCharacter(0));
    EXPECT_FALSE(Shop().HasCharacter(1));
    EXPECT_TRUE(Shop().HasLockedCharacter());
    level.Click(kOpen);
    ASSERT_NE(level.Find(kShop), nullptr);
    EXPECT_EQ(Buttons(level), "SLLLLLLLL");
    EXPECT_EQ(level.Get<eng::Image>(std::string(kShop) + "/Card/BuyBtn")->sprite, "buy_off");
    // Opening and closing write nothing.
    level.Click(std::string(kShop) + "/CloseBtn");
    EXPECT_EQ(level.Find(kShop), nullptr);
    eng::PrefsStore reader(level.folder / "data" / eng::PrefsStore::kFileName);
    EXPECT_FALSE(reader.HasKey("PCubes"));
    EXPECT_FALSE(reader.HasKey("CurrentCubeMat"));
}

// The gem draw leaves out the highest locked character while another is
// locked: over many seeds a first purchase lands on each of 1 to 7 and
// never on 8.
TEST(ShopMenu, AGemPurchaseUnlocksOneOfTheLowerCharactersAndSavesAll) {
    std::set<int> drawn;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        test::LevelCanvas level("scenes/Level_1_City.json", {{"GemAmount", 5000}});
        level.Click(kOpen);
        EXPECT_EQ(level.Get<eng::Image>(std::string(kShop) + "/Card/BuyBtn")->sprite, "buy_on");
        eng::Random::InitState(seed);
        level.Click(std::string(kShop) + "/Card/BuyBtn");
        ASSERT_EQ(Shop().PurchasedIndexes.size(), 2u);
        const int got = Shop().PurchasedIndexes[1];
        drawn.insert(got);
        EXPECT_GE(got, 1);
        EXPECT_LE(got, 7);
        EXPECT_EQ(level.Ui().GemCount, 0);
        EXPECT_EQ(level.Get<eng::Image>(std::string(kShop) + "/Card/BuyBtn")->sprite, "buy_off");
        std::string looks(9, 'L');
        looks[0] = 'o';
        looks[static_cast<size_t>(got)] = 'S';
        EXPECT_EQ(Buttons(level), looks);
        EXPECT_EQ(PlayerController::Instance->PlayerMesh->MeshName(), Shop().GetCharacterMesh(got));
        // What a kill now leaves: both keys and the wallet.
        eng::PrefsStore reader(level.folder / "data" / eng::PrefsStore::kFileName);
        EXPECT_EQ(reader.GetInt("GemAmount", -1), 0);
        EXPECT_EQ(reader.GetInt("CurrentCubeMat", -1), got);
        // Base64 of the tag 01, then 0 and the new index, four bytes each,
        // least significant first.
        static const char* const kOwnedText[] = {"",
                                                 "AQAAAAABAAAA",
                                                 "AQAAAAACAAAA",
                                                 "AQAAAAADAAAA",
                                                 "AQAAAAAEAAAA",
                                                 "AQAAAAAFAAAA",
                                                 "AQAAAAAGAAAA",
                                                 "AQAAAAAHAAAA"};
        EXPECT_EQ(reader.GetString("PCubes"), kOwnedText[got]);
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(ShopMenu, GemPurchasesAtTheEndOfTheRowAndWhenTheyCannotPay) {
    struct Case {
        std::vector<int> owned;
        int gems;
        std::vector<int> after;
        int gemsAfter;
    };
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case& c : {Case{{0, 1, 2, 3, 4, 5, 6, 7}, 5000, all, 0},
                          Case{{7, 0, 3, 1, 2, 4, 6, 5}, 6000, {7, 0, 3, 1, 2, 4, 6, 5, 8}, 1000},
                          Case{all, 9000, all, 9000}, Case{{0}, 4999, {0}, 4999}}) {
        SCOPED_TRACE(::testing::Message() << c.owned.size() << " owned, " << c.gems << " gems");
        test::LevelCanvas level("scenes/Level_1_City.json", {{"GemAmount", c.gems}});
        level.host->Prefs().SetString("PCubes", IntArrayCodec::Encode(c.owned));
        level.Restart();
        level.Click(kOpen);
        level.Click(std::string(kShop) + "/Card/BuyBtn");
        EXPECT_EQ(Shop().PurchasedIndexes, c.after);
        EXPECT_EQ(level.Ui().GemCount, c.gemsAfter);
        EXPECT_EQ(level.SavedInt("GemAmount", -1), c.gems == c.gemsAfter ? c.gems : c.gemsAfter);
        EXPECT_EQ(Shop().HasLockedCharacter(), c.after.size() < 9);
    }
}

// Two ads pay for a character; each payment is written at once, so a kill
// before the next level keeps it.
TEST(ShopMenu, TwoAdsPayTheGemsOfOneCharacterAndSurviveAKill) {
    auto level = test::LevelCanvas::FromBoot(R"({"rewarded": [{}, {}, {}]})");
    level->Click(kOpen);
    for (int ad = 1; ad <= 2; ++ad) {
        level->Click(std::string(kShop) + "/Card/AdBtn");
        level->Seconds(6);
        EXPECT_EQ(level->Ui().GemCount, 2500 * ad);
        EXPECT_EQ(level->SavedInt("GemAmount", -1), 2500 * ad);
        // Before the reload that the next ad needs to be ready.
        level->Seconds(3);
    }
    EXPECT_EQ(level->Get<eng::Image>(std::string(kShop) + "/Card/BuyBtn")->sprite, "buy_on");
    level->Restart("scenes/Level_1_City.json");
    EXPECT_EQ(level->Ui().GemCount, 5000);
}

TEST(ShopMenu, PressingTheChosenCharacterWritesNothing) {
    test::LevelCanvas level;
    level.host->Prefs().SetString("PCubes", IntArrayCodec::Encode({0, 5}));
    level.Restart();
    level.Click(kOpen);
    const size_t writes = level.Events("pref_set").size();
    level.Click(Item(0));
    EXPECT_EQ(level.Events("pref_set").size(), writes);
    EXPECT_TRUE(level.Events("shop_select").empty());
    level.Click(Item(5));
    EXPECT_EQ(Buttons(level), "oLLLLSLLL");
    EXPECT_EQ(level.SavedInt("CurrentCubeMat", -1), 5);
    EXPECT_EQ(PlayerController::Instance->PlayerMesh->MeshName(), "astronaut");
}

// "boy" and "motorcyclist" take the first two materials swapped on the
// runner, the shop preview and the progress panel's body alike.
TEST(ShopMenu, TheMaterialRuleDressesEveryBodyAlike) {
    struct Case {
        int index;
        const char* mesh;
        bool swapped;
    };
    auto level = test::LevelCanvas::FromBoot("{}");
    RenderPack* rig = RenderPack::Instance;
    ASSERT_NE(rig, nullptr);
    level->Click(kOpen);
    EXPECT_EQ(rig->Mode(), RenderMode::Shop);
    EXPECT_EQ(rig->ShopRenderer->MeshName(), "boy");
    // Owning all leaves the last one unlocked chosen, so the first is a change.
    for (int i = 1; i < 9; ++i) Shop().PurchaseIndex(i);
    for (const Case c : {Case{0, "boy", true}, Case{2, "motorcyclist", true},
                         Case{1, "girl", false}, Case{8, "robot", false}}) {
        SCOPED_TRACE(c.mesh);
        level->Click(Item(c.index));
        RenderPack::Instance->SetPiggyCharacter(Shop().GetCharacterMesh(c.index));
        const std::vector<std::string> expected =
            c.swapped ? std::vector{kSkin, kOutfit} : std::vector{kOutfit, kSkin};
        for (const eng::SkinnedMeshRenderer* body : {PlayerController::Instance->PlayerMesh.Get(),
                                                     RenderPack::Instance->ShopRenderer.Get(),
                                                     RenderPack::Instance->PiggyRenderer.Get()}) {
            EXPECT_EQ(body->MeshName(), c.mesh);
            EXPECT_EQ(Worn(*body), expected) << body->gameObject().name;
        }
    }
    level->Click(std::string(kShop) + "/CloseBtn");
    EXPECT_EQ(RenderPack::Instance->Mode(), RenderMode::None);
    // The next scene's shop shows the saved choice in the preview at once,
    // whatever the run-long rig showed before.
    level->host->Prefs().SetInt("CurrentCubeMat", 2);
    level->Ui().RetryBtn();
    level->Frames(2);
    level->Click(kOpen);
    EXPECT_EQ(rig->ShopRenderer->MeshName(), "motorcyclist");
    EXPECT_EQ(Worn(*rig->ShopRenderer), (std::vector{kSkin, kOutfit}));
}

// A damaged owned list reads as empty: every button locked, the buy control
// unlocks among all, and the chosen character is still worn.
TEST(ShopMenu, ADamagedOwnedListLocksEveryButtonButKeepsTheWornCharacter) {
    for (const char* damaged : {"", "AQEAAA==", "AAAAAAA="}) {
        SCOPED_TRACE(damaged);
        test::LevelCanvas level("scenes/Level_1_City.json", {{"CurrentCubeMat", 3}});
        level.host->Prefs().SetString("PCubes", damaged);
        level.Restart();
        EXPECT_EQ(PlayerController::Instance->PlayerMesh->MeshName(), "chef");
        level.Click(kOpen);
        std::string looks(9, 'L');
        EXPECT_EQ(Buttons(level), looks);
        EXPECT_TRUE(Shop().PurchasedIndexes.empty());
        EXPECT_EQ(PlayerController::Instance->PlayerMesh->MeshName(), "chef");
    }
}

// The rig switches its displays one at a time, and each burst first stops
// and clears the other.
TEST(RenderPack, OneDisplayAtATimeAndOneBurstAtATime) {
    auto level = test::LevelCanvas::FromBoot("{}");
    RenderPack& rig = *RenderPack::Instance;
    for (const RenderMode mode : {RenderMode::Particle, RenderMode::Shop, RenderMode::Chest,
                                  RenderMode::Piggy, RenderMode::None}) {
        SCOPED_TRACE(RenderModeName(mode));
        rig.ActivatePack(mode);
        for (const auto& [packMode, pack] : rig.Packs) {
            EXPECT_EQ(pack->ActiveSelf(), packMode == mode);
        }
    }
    rig.ActivatePack(RenderMode::Particle);
    rig.PlayConfetti();
    level->Frames(10);
    EXPECT_GT(rig.ConfettiPs->ParticleCount(), 0);
    rig.PlayGem();
    EXPECT_EQ(rig.ConfettiPs->ParticleCount(), 0);
    EXPECT_FALSE(rig.ConfettiPs->IsPlaying());
    level->Frames(10);
    EXPECT_GT(rig.GemPs->ParticleCount(), 0);
    rig.PlayConfetti();
    EXPECT_EQ(rig.GemPs->ParticleCount(), 0);
    // A level load keeps the single rig.
    level->Ui().NextLevel();
    level->Frames(2);
    EXPECT_EQ(RenderPack::Instance.Get(), &rig);
}

// The shop preview is drawn into the panel's preview area only: its camera's
// rect follows that element while the shop is open and collapses when it
// closes, and the displays no panel shows draw nowhere.
TEST(RenderPack, ThePreviewIsDrawnInThePanelsPreviewAreaOnly) {
    auto level = test::LevelCanvas::FromBoot("{}");
    RenderPack& rig = *RenderPack::Instance;
    auto cameraOf = [&rig](RenderMode mode) {
        return rig.Packs.at(mode)->GetComponentInChildren<eng::Camera>(true);
    };
    const eng::Vec4 collapsed(0);
    level->Click(kOpen);
    level->Frames(1);
    const eng::Rect area =
        level->Get<eng::RectTransform>(std::string(kShop) + "/Card/Preview")->ScreenRect();
    const float w = static_cast<float>(eng::Camera::ScreenWidth());
    const float h = static_cast<float>(eng::Camera::ScreenHeight());
    const eng::Vec4 rect = cameraOf(RenderMode::Shop)->rect;
    EXPECT_NEAR(rect.x * w, area.min.x, 0.5f);
    EXPECT_NEAR(rect.y * h, area.min.y, 0.5f);
    EXPECT_NEAR(rect.z * w, area.Width(), 0.5f);
    EXPECT_NEAR(rect.w * h, area.Height(), 0.5f);
    EXPECT_GT(rect.z, 0.2f);
    EXPECT_LT(rect.z, 0.6f);
    EXPECT_TRUE(cameraOf(RenderMode::Shop)->overlay);
    for (const RenderMode other : {RenderMode::Particle, RenderMode::Chest, RenderMode::Piggy}) {
        EXPECT_EQ(cameraOf(other)->rect, collapsed) << RenderModeName(other);
    }
    level->Click(std::string(kShop) + "/CloseBtn");
    EXPECT_EQ(cameraOf(RenderMode::Shop)->rect, collapsed);
    EXPECT_NE(eng::Camera::Main(), cameraOf(RenderMode::Shop));
}

}  // namespace
}  // namespace longbar
