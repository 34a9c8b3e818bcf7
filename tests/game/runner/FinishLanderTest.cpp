// The finish landing: the runner comes down on a tile of the stair.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/course/FinishPart.h"
#include "game/ui/UIManager.h"
#include "services/audio/HyperAudioEvent.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// The runner is placed at the tile's own z with no forward speed, so it drops straight down and
// the landing tile does not depend on how far it would have run.
TEST(FinishLander, TileFiveWinsWithMultiplierFiveBlinksDancesAndStays) {
    FinishHarness h;
    h.SoundManager();
    h.engine.CreateGameObject("Canvas")->AddComponent<UIManager>();
    h.Ground(-5, 10);
    eng::GameObject* stair = h.Stair({0, 0, 10});
    ASSERT_NE(stair, nullptr) << h.lastError;
    eng::Transform* tile = stair->transform().Find("Tiles/Tile_5");
    ASSERT_NE(tile, nullptr);
    FinishPart& part = *tile->gameObject().GetComponent<FinishPart>();
    // A little above the tile's top (-2.2), standing still: it falls onto it.
    PlayerController& runner = h.AnimatedRunner({0, -1.2f, tile->Position().z});
    runner.ForwardSpd = 0;
    runner.Finish_SF.SetAsset(h.Asset<HyperAudioEvent>("audio/finish.json"));
    int notified = 0;
    // Subscribed before the run starts, so a stick change announced at any point up to the landing
    // is counted.
    runner.OnStickChange.push_back([&](float) { ++notified; });
    h.Frame();
    // Read before the landing, because the tile blinks then; the check after 60 more frames needs
    // this colour to show that the blink restores it.
    const eng::Color base = part.Mat->GetColor("_Color");
    runner.StartMoving();
    ASSERT_TRUE(h.RunUntil([&] { return runner.State() == RunnerState::Finished; }, 120));

    auto wins = h.Events("finish_landing");
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0]["multiplier"], 5);
    EXPECT_EQ(wins[0]["tile"], "Tile_5");
    EXPECT_EQ(h.Events("win").at(0)["multiplier"], 5);
    EXPECT_EQ(h.Events("tile_blink").at(0)["index"], 5);
    EXPECT_TRUE(h.Events("land").back()["finish"].get<bool>());
    EXPECT_EQ(runner.SpeedMultiplier(), 0);
    EXPECT_FALSE(runner.PlayerStick);
    EXPECT_EQ(notified, 0) << "the finish drop must keep the camera's framing";
    h.Frame();
    EXPECT_TRUE(FinishHarness::AnimatorOf(runner).IsInState("Dance"));

    // Taken once the dance has begun, to show that a finished runner no longer drifts forward.
    const float z = runner.transform().Position().z;
    h.Frames(60);
    EXPECT_NEAR(runner.transform().Position().z, z, 1e-4f);
    EXPECT_EQ(part.Mat->GetColor("_Color"), base);
    EXPECT_TRUE(FinishHarness::AnimatorOf(runner).IsInState("Dance"));
    EXPECT_EQ(runner.State(), RunnerState::Finished);
    auto sounds = h.Events("audio_play");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0]["clip"], "finish");
    // Nothing more happens to a runner that has won.
    runner.Die("saw");
    EXPECT_EQ(h.Count("death"), 0u);
    // The full list also proves that the late Die call added no state after Finished.
    EXPECT_EQ(h.States(), (std::vector<std::string>{"Waiting", "Running", "Airborne", "Finished"}));
}

// The Finish tag alone is enough to end the run. With no FinishPart to give a multiplier, the win
// counts as 1.
TEST(FinishLander, AFinishColliderWithoutATileEndsTheRunAsAPlainWinAndSaysSo) {
    FinishHarness h;
    h.Ground(-5, 10);
    h.Finish(10);
    eng::GameObject* course = h.engine.CreateGameObject("Course");
    eng::GameObject* odd = h.Ground(10, 14, -1);
    odd->name = "Ledge";
    odd->tag = "Finish";
    // The parent gives the ledge the path "Course/Ledge", which the error text is searched for
    // below.
    odd->transform().SetParent(&course->transform(), true);
    // z 12 lies between the ledge's ends at 10 and 14, so with no forward speed the runner comes
    // down on it.
    PlayerController& runner = h.Runner({0, 0, 12});
    runner.ForwardSpd = 0;
    h.Frame();
    runner.StartMoving();
    ASSERT_TRUE(h.RunUntil([&] { return runner.State() == RunnerState::Finished; }, 120));
    const auto wins = h.Events("finish_landing");
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0]["multiplier"], 1);
    EXPECT_EQ(FinishLander::TileOf(*odd->GetComponent<eng::Collider>()), nullptr);
    // Not silently: the slip is named so the level gets mended.
    std::vector<std::string> errors;
    // Errors are filtered out of the whole log, so an unrelated error during the run would fail
    // the count of one as well.
    for (const auto& e : h.Events("log")) {
        if (e["level"] == "error") errors.push_back(e["text"]);
    }
    ASSERT_EQ(errors.size(), 1u);
    // The quotes are part of the search, so the message must give the path from the root object,
    // not just the ledge's name.
    EXPECT_NE(errors[0].find("\"Course/Ledge\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("FinishPart"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace longbar
