// The side bonus and the chest in the bonus test course, booted through the
// game's host and run by the real frame loop: the weighted draw over many
// seeds and retries, the four rewards, and what passes through the triggers
// without touching them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/sim/LevelRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/course/Chest.h"
#include "game/course/SideBonus.h"
#include "game/flow/IntArrayCodec.h"
#include "game/flow/PrefKeys.h"
#include "game/runner/PlayerController.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/UIManager.h"
#include "tests/support/TempFolder.h"

namespace longbar {
namespace {

const std::string kCourse = std::string(LB_SOURCE_DIR) + "/assets/scenes/TestCourse_3_Bonus.json";
constexpr double kFrame = 1.0 / 60;

// The test course on a fresh data folder. `owned` characters are saved
// before the scene is built; `weights` replace the bonus's before its first
// frame, when it draws.
struct BonusCourse {
    explicit BonusCourse(uint64_t seed, std::vector<int> weights = {},
                         std::vector<int> owned = {}) {
        GameHostOptions options;
        options.dataDir = folder / "data";
        options.logToStderr = false;
        options.seed = seed;
        host = std::make_unique<GameHost>(std::move(options));
        if (!owned.empty()) {
            host->Prefs().SetString(prefkeys::kPCubes.name, IntArrayCodec::Encode(owned));
        }
        std::string error;
        EXPECT_TRUE(host->Boot(kCourse, error)) << error;
        weights_ = std::move(weights);
        FirstFrame();
    }
    // A retry: the same scene again, a new bonus and a new draw.
    void Reload() {
        eng::LoadResult loaded = host->Scenes().LoadSceneFileNow(kCourse);
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        FirstFrame();
    }
    SideBonus& Bonus() {
        eng::GameObject* o = host->Engine().Find("Course/SideBonus_1");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<SideBonus>();
    }
    // Inactive ones too, found below their active top-level object.
    eng::GameObject& Object(const std::string& path) {
        const size_t slash = path.find('/');
        eng::GameObject* top = host->Engine().Find(path.substr(0, slash));
        EXPECT_NE(top, nullptr) << path;
        eng::Transform* t = slash == std::string::npos
                                ? &top->transform()
                                : top->transform().Find(path.substr(slash + 1));
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host->Frame(kFrame);
    }
    std::vector<nlohmann::json> Events(std::string_view kind) {
        return host->Engine().GetTrace().Events(kind);
    }

    eng::test::TempFolder folder;
    std::unique_ptr<GameHost> host;

  private:
    void FirstFrame() {
        host->Engine().GetTrace().Capture(true);
        if (!weights_.empty()) Bonus().RewardsChance = weights_;
        host->Frame(kFrame);
    }
    std::vector<int> weights_;
};

const std::vector<int> kAllOwned = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// Each row: the weights, whether a character is still locked, and the share
// each type should get. 10 seeds x 30 retries = 300 draws; a share of 1/4 has
// a standard deviation of 0.025 there, so 0.1 is four of them, still well
// short of the 0.25 a share passed to the wrong type would move.
TEST(SideBonus, DrawFollowsTheWeightsAndPassesTheSkippedCharacterShareToMagnet) {
    struct Case {
        const char* name;
        std::vector<int> weights;
        bool allOwned;
        std::map<std::string, double> share;
    };
    const std::vector<Case> cases = {
        {"even, a character locked",
         {1, 1, 1, 1},
         false,
         {{"Gem", 0.25}, {"Stick", 0.25}, {"Character", 0.25}, {"Magnet", 0.25}}},
        {"even, all owned",
         {1, 1, 1, 1},
         true,
         {{"Gem", 0.25}, {"Stick", 0.25}, {"Character", 0}, {"Magnet", 0.5}}},
        {"only Character, all owned",
         {0, 0, 5, 0},
         true,
         {{"Gem", 0}, {"Stick", 0}, {"Character", 0}, {"Magnet", 1}}},
    };
    constexpr int kSeeds = 10;
    constexpr int kRetries = 30;
    constexpr double kTolerance = 0.1;
    for (const Case& c : cases) {
        std::map<std::string, int> drawn;
        std::vector<int> seedFirst;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            BonusCourse course(seed, c.weights, c.allOwned ? kAllOwned : std::vector<int>{});
            for (int r = 1; r < kRetries; ++r) course.Reload();
            const auto draws = course.Events("bonus_draw");
            ASSERT_EQ(draws.size(), static_cast<size_t>(kRetries)) << c.name;
            for (const auto& d : draws) {
                ++drawn[d["type"]];
                EXPECT_EQ(d["locked"], !c.allOwned) << c.name;
                if (d["type"] == "Character") {
                    const int index = d["character"];
                    EXPECT_FALSE(c.allOwned) << c.name;
                    EXPECT_GT(index, 0) << c.name << ": character 0 is owned from the start";
                }
            }
            seedFirst.push_back(draws[0]["roll"]);
        }
        for (const auto& [type, share] : c.share) {
            const double seen = drawn[type] / double(kSeeds * kRetries);
            EXPECT_NEAR(seen, share, share == 0 || share == 1 ? 0 : kTolerance)
                << c.name << ": " << type;
        }
    }
}

TEST(SideBonus, BillboardAndRewardObjectShowTheDrawnType) {
    struct Case {
        std::vector<int> weights;
        const char* object;
        const char* picture;
    };
    for (const Case& c : std::vector<Case>{
             {{1, 0, 0, 0}, "Reward_Gem", "BonusGem"},
             {{0, 1, 0, 0}, "Reward_Stick", "BonusStick"},
             {{0, 0, 1, 0}, "Reward_Character", "BonusCharacter"},
             {{0, 0, 0, 1}, "Reward_Magnet", "BonusMagnet"},
         }) {
        BonusCourse course(3, c.weights);
        for (const char* reward :
             {"Reward_Gem", "Reward_Stick", "Reward_Character", "Reward_Magnet"}) {
            EXPECT_EQ(
                course.Object(std::string("Course/SideBonus_1/Rewards/") + reward).ActiveSelf(),
                std::string(reward) == c.object)
                << c.object << " drawn, " << reward;
        }
        const auto& mats = course.Bonus().Billboard->Materials();
        ASSERT_EQ(mats.size(), 1u);
        EXPECT_NE(mats[0]->Path().find(c.picture), std::string::npos) << mats[0]->Path();
    }
}

// The gems leave the reward one batch of 20 each 0.04 s: 15 batches, the
// last 0.56 s after the first (to the frame), and the wallet holds exactly
// 300 more once every icon has arrived.
TEST(SideBonus, GemRewardPaysThreeHundredInFifteenTimedBatches) {
    BonusCourse course(1, {1, 0, 0, 0});
    UIManager* ui = UIManager::Instance;
    ASSERT_NE(ui, nullptr);
    const int before = ui->GemCount;
    course.Bonus().OnRewardHit();
    course.Frames(180);
    const auto flights = course.Events("gem_fly");
    ASSERT_EQ(flights.size(), 15u);
    for (const auto& f : flights) EXPECT_EQ(f["amount"], 20);
    const double span = flights.back()["t"].get<double>() - flights.front()["t"].get<double>();
    EXPECT_NEAR(span, 0.56, kFrame + 1e-6);
    const auto arrivals = course.Events("gem_arrive");
    ASSERT_EQ(arrivals.size(), 15u);
    EXPECT_EQ(ui->GemCount, before + 300);
    EXPECT_EQ(arrivals.front()["gems"], before + 20) << "each batch is paid when its icon lands";
    ASSERT_EQ(course.Events("toast").size(), 1u);
    EXPECT_EQ(course.Events("toast")[0]["text"], "Collected Gems!!");
    EXPECT_FALSE(course.Object("Course/SideBonus_1/Rewards/Reward_Gem").ActiveSelf());
}

TEST(SideBonus, StickRewardLengthensEachHalfByTwoAndAHalf) {
    BonusCourse course(1, {0, 1, 0, 0});
    PlayerController* runner = PlayerController::Instance;
    ASSERT_NE(runner, nullptr);
    const float right = runner->RightLength();
    const float left = runner->LeftLength();
    const float whole = runner->StickLength();
    course.Bonus().OnRewardHit();
    course.Frames(2);
    EXPECT_FLOAT_EQ(runner->RightLength(), right + 2.5f);
    EXPECT_FLOAT_EQ(runner->LeftLength(), left + 2.5f);
    EXPECT_NEAR(runner->StickLength(), whole + 5, 1e-4f) << "the stick is rebuilt from its halves";
    EXPECT_EQ(course.Events("toast")[0]["text"], "Collected Bars!!");
}

// The character offered is one the player lacks, dressed by the material
// rule; collecting it makes it owned and chosen.
TEST(SideBonus, CharacterRewardOffersALockedCharacterAndUnlocksIt) {
    BonusCourse course(5, {0, 0, 1, 0}, {0, 4});
    SideBonus& bonus = course.Bonus();
    ShopMenu* shop = ShopMenu::Instance;
    ASSERT_NE(shop, nullptr);
    const int offered = bonus.CharacterIndex;
    EXPECT_FALSE(shop->HasCharacter(offered));
    ASSERT_TRUE(bonus.CharMesh);
    const std::string mesh = shop->GetCharacterMesh(offered);
    EXPECT_EQ(bonus.CharMesh->MeshName(), mesh);
    const auto& mats = bonus.CharMesh->Materials();
    const auto& runnerMats = PlayerController::Instance->PlayerMats;
    ASSERT_GE(mats.size(), 2u);
    const bool swapped = mesh == "boy" || mesh == "motorcyclist";
    EXPECT_EQ(mats[0]->Path(), runnerMats[swapped ? 1 : 0]->Path()) << mesh;
    EXPECT_EQ(mats[1]->Path(), runnerMats[swapped ? 0 : 1]->Path()) << mesh;

    bonus.OnRewardHit();
    course.Frames(1);
    EXPECT_TRUE(shop->HasCharacter(offered));
    EXPECT_EQ(course.host->Prefs().GetInt(prefkeys::kCurrentCubeMat.name), offered);
    EXPECT_EQ(course.Events("toast")[0]["text"], "Unlocked Character!!");
}

TEST(SideBonus, MagnetRewardRidesWithTheRunner) {
    BonusCourse course(1, {0, 0, 0, 1});
    course.Bonus().OnRewardHit();
    course.Frames(1);
    const auto magnets = course.Events("magnet");
    ASSERT_EQ(magnets.size(), 1u);
    EXPECT_EQ(magnets[0]["target"], "Player");
    EXPECT_EQ(course.Object("Course/SideBonus_1/Rewards/Reward_Magnet").ActiveSelf(), false);
    EXPECT_EQ(course.Events("toast")[0]["text"], "Collected Magnet!!");
}

// A cut stick piece (tagged "Stick") and an untagged crate slide through the
// button and the chest: nothing is pressed or taken.
TEST(SideBonus, OnlyTheRunnersBodyPressesTheButtonOrTakesTheChest) {
    for (const char* tag : {"Stick", "Untagged"}) {
        BonusCourse course(1);
        auto slide = [&](const std::string& target) {
            const eng::Vec3 at = course.Object(target).transform().Position();
            eng::GameObject* thing = course.host->Engine().CreateGameObject("Thing");
            thing->tag = tag;
            thing->SetLayer(14);
            thing->transform().SetPosition(at + eng::Vec3(0, 0.7f, -2));
            auto* body = thing->AddComponent<eng::Rigidbody>();
            body->useGravity = false;
            body->SetVelocity({0, 0, 8});
            thing->AddComponent<eng::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
            course.Frames(40);
            EXPECT_GT(thing->transform().Position().z, at.z + 1) << tag << " passed " << target;
        };
        slide("Course/SideBonus_1/Button");
        slide("Course/Chest_1");
        EXPECT_EQ(course.Events("relay").size(), 1u) << tag << ": the relay saw it";
        EXPECT_TRUE(course.Events("bonus_button").empty()) << tag;
        EXPECT_FALSE(course.Bonus().BtnHited) << tag;
        EXPECT_TRUE(course.Object("Course/SideBonus_1/Button").ActiveSelf()) << tag;
        EXPECT_TRUE(course.Events("chest").empty()) << tag;
        EXPECT_FALSE(UIManager::Instance->HasChest()) << tag;
        EXPECT_TRUE(course.Object("Course/Chest_1/Graphics").ActiveSelf()) << tag;
    }
}

// The runner's body presses the button once: it hides, and coming back (or
// the relay calling again) asks for no second ad.
TEST(SideBonus, ButtonIsPressedOncePerLevel) {
    BonusCourse course(1);
    PlayerController* runner = PlayerController::Instance;
    ASSERT_NE(runner, nullptr);
    const eng::Vec3 button = course.Object("Course/SideBonus_1/Button").transform().Position();
    runner->Teleport({button.x, runner->transform().Position().y, button.z});
    course.Frames(3);
    ASSERT_EQ(course.Events("bonus_button").size(), 1u);
    EXPECT_TRUE(course.Bonus().BtnHited);
    EXPECT_FALSE(course.Object("Course/SideBonus_1/Button").ActiveSelf());
    auto* body = runner->gameObject().GetComponent<eng::Collider>();
    ASSERT_NE(body, nullptr);
    course.Bonus().OnBtnHit(*body);
    course.Frames(1);
    EXPECT_EQ(course.Events("bonus_button").size(), 1u);
    EXPECT_TRUE(course.Events("bonus_open").empty()) << "no ad facade here: nothing earned";
}

// The autopilot presses the button with its body (the stick alone would
// not), rides the bonus's path when the ad pays, takes the chest and wins.
TEST(SideBonus, AutopilotPressesTheButtonTakesTheChestAndWins) {
    sim::LevelRunOptions options;
    options.sceneList = std::string(LB_SOURCE_DIR) + "/tests/fixtures/course/bonus.list.json";
    std::stringstream trace;
    options.trace = &trace;
    const sim::LevelResult result = sim::PlayLevel(1, options);
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.finished) << result.cause;
    EXPECT_TRUE(result.broken.empty());
    std::vector<std::string> seen;
    for (std::string line; std::getline(trace, line);) {
        const auto e = nlohmann::json::parse(line);
        const std::string ev = e["ev"];
        if (ev == "bonus_button" || ev == "path_lock" || ev == "bonus_reward" || ev == "chest") {
            seen.push_back(ev);
        }
    }
    const std::vector<std::string> expected = {"bonus_button", "path_lock", "bonus_reward",
                                               "chest"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace longbar
