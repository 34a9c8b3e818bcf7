// The finish stair: the shipped prefab, the rail pairs' zigzag and the
// scenery variant.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/course/FinishPart.h"
#include "game/course/FinishStep.h"
#include "game/flow/Enviroment.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// The order of the result matters to the caller, which expects the tile at position i to carry
// Index i + 1.
std::vector<FinishPart*> Tiles(eng::GameObject& stair) {
    std::vector<FinishPart*> tiles;
    stair.GetComponentsInChildren(tiles, true);
    return tiles;
}

TEST(FinishStep, ShippedStairHasTenLabelledFinishTilesAndPairedRails) {
    FinishHarness h;
    eng::GameObject* stair = h.Stair();
    ASSERT_NE(stair, nullptr) << h.lastError;
    // Creating the stair is enough to publish it as the shared instance; no frame has run yet.
    EXPECT_EQ(FinishStep::Instance.Get(), stair->GetComponent<FinishStep>());
    std::vector<FinishPart*> tiles = Tiles(*stair);
    ASSERT_EQ(tiles.size(), 10u);
    std::vector<eng::Color> colors;
    for (size_t i = 0; i < tiles.size(); ++i) {
        FinishPart& tile = *tiles[i];
        // Positions count from 0 but Index and the label from 1, so the first tile is 1 with "X1"
        // and the last is 10 with "X10".
        EXPECT_EQ(tile.Index, static_cast<int>(i + 1));
        EXPECT_TRUE(tile.gameObject().CompareTag("Finish"));
        EXPECT_GT(tile.Duration, 0);
        auto* mesh = tile.gameObject().GetComponent<eng::MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->label, "X" + std::to_string(i + 1));
        ASSERT_TRUE(tile.Mat);
        colors.push_back(tile.Mat->GetColor("_Color"));
    }
    // Neighbouring tiles are told apart by colour.
    for (size_t i = 1; i < colors.size(); ++i) EXPECT_NE(colors[i], colors[i - 1]);
    const FinishStep& step = *stair->GetComponent<FinishStep>();
    ASSERT_FALSE(step.Rails.empty());
    // Rails is a flat list in which pair k holds entries 2k and 2k + 1. An odd count would leave
    // the last rail without a partner.
    EXPECT_EQ(step.Rails.size() % 2, 0u);
    for (const auto& rail : step.Rails) EXPECT_TRUE(rail);
    EXPECT_GE(step.MaxDelta, FinishStep::kMinDelta);
}

// Pairs shift within [-MaxDelta, -1] when even and [1, MaxDelta] when odd;
// both rails of a pair move together.
TEST(FinishStep, RailPairsZigzagWithinTheirBands) {
    struct Case {
        int pairs;
        float maxDelta;
    };
    // With MaxDelta 1 the bands shrink to single values, so the three pairs must shift by exactly
    // -1, 1 and -1. The other cases leave room for the random part.
    for (const Case c : {Case{1, 2.5f}, Case{2, 2.5f}, Case{3, 1.0f}, Case{4, 4.0f}}) {
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            FinishHarness h;
            // The generator is seeded before the frame that shifts the rails, so a failing seed
            // can be replayed. Twenty seeds per case try different shifts against the same limits.
            h.engine.Rng().Seed(seed);
            eng::GameObject* root = h.engine.CreateGameObject("Finish");
            std::vector<eng::Transform*> rails;
            auto* step = root->AddComponent<FinishStep>();
            step->MaxDelta = c.maxDelta;
            for (int i = 0; i < 2 * c.pairs; ++i) {
                eng::GameObject* rail = h.engine.CreateGameObject("Rail", &root->transform());
                // Even entries are left rails at x -0.6 and odd ones right rails at 0.6. The z of
                // 4i gives every rail its own place along the stair.
                rail->transform().SetLocalPosition({i % 2 == 0 ? -0.6f : 0.6f, 1, 4.0f * i});
                rails.push_back(&rail->transform());
                step->Rails.push_back(rails.back());
            }
            h.Frame();
            for (int k = 0; k < c.pairs; ++k) {
                // Taking away the authored x leaves only the shift. If pair 0 moves by -1.7, its
                // rails end at -2.3 and -1.1, and both lines give -1.7.
                const float left = rails[2 * k]->LocalPosition().x + 0.6f;
                const float right = rails[2 * k + 1]->LocalPosition().x - 0.6f;
                EXPECT_NEAR(left, right, 1e-5f) << "pair " << k << " split";
                if (k % 2 == 0) {
                    EXPECT_LE(left, -1.0f);
                    EXPECT_GE(left, -c.maxDelta);
                } else {
                    EXPECT_GE(left, 1.0f);
                    EXPECT_LE(left, c.maxDelta);
                }
                // The zigzag is sideways only: the left rail of pair k must keep its z of 8k, so
                // 24 for pair 3.
                EXPECT_FLOAT_EQ(rails[2 * k]->LocalPosition().z, 4.0f * 2 * k);
            }
        }
    }
}

TEST(FinishStep, VariantFollowsTheEnvironmentAtCreation) {
    struct Case {
        EnviromentType type;
        const char* shown;
    };
    // The object names do not all follow the enum names: Cloudy shows the variant called "Cloud".
    for (const Case c :
         {Case{EnviromentType::City_1, "City_1"}, Case{EnviromentType::City_2, "City_2"},
          Case{EnviromentType::Cloudy, "Cloud"}}) {
        FinishHarness h;
        eng::GameObject* switcher = h.engine.CreateGameObject("Enviroment");
        // The scenery is set before the stair is created, since the variant is picked at creation.
        switcher->AddComponent<Enviroment>()->SetEnviromentType(c.type);
        eng::GameObject* stair = h.Stair();
        ASSERT_NE(stair, nullptr) << h.lastError;
        // A later change of scenery does not repaint a zone already built.
        Enviroment::Instance->SetEnviromentType(EnviromentType::City_1);
        // This frame gives a stair that wrongly followed the later change the chance to show it.
        // Only the City_2 and Cloudy cases can reveal that, as City_1 is switched to itself.
        h.Frame();
        for (const char* name : {"City_1", "City_2", "Cloud"}) {
            eng::Transform* variant = stair->transform().Find(name);
            ASSERT_NE(variant, nullptr);
            // All three variants are compared, so the chosen one must be on and the other two off.
            // The std::string makes this a comparison of text; two plain char pointers would
            // compare addresses.
            EXPECT_EQ(variant->gameObject().ActiveSelf(), std::string(name) == c.shown)
                << name << " for type " << static_cast<int>(c.type);
        }
    }
}

TEST(FinishStep, WithoutASwitcherVariantsKeepTheirAuthoredState) {
    FinishHarness h;
    eng::GameObject* stair = h.Stair();
    ASSERT_NE(stair, nullptr) << h.lastError;
    // With no Enviroment object to ask, the prefab's own state stands: City_1 on and the other two
    // off.
    EXPECT_TRUE(stair->transform().Find("City_1")->gameObject().ActiveSelf());
    EXPECT_FALSE(stair->transform().Find("City_2")->gameObject().ActiveSelf());
    EXPECT_FALSE(stair->transform().Find("Cloud")->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace longbar
