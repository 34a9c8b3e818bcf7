/*
 * Checks how a trail's points come and go with time, and how long the render settings live. The
 * trail test moves one object through frames with emission switched on and off. The settings test
 * nests one engine inside a scope and makes a second after it, so anything left over from the
 * first would show.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(TrailRenderer, RecordsWhileEmittingAndForgetsOldPoints) {
    Engine engine(QuietConfig());
    GameObject* o = engine.CreateGameObject("Stick");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    trail->emitting = false;
    engine.Frame(kFrame);
    EXPECT_TRUE(trail->Points().empty());

    trail->SetEmitting(true);
    // Half a second, twice the trail's time, so the oldest points have already expired when the
    // count is taken.
    for (int i = 0; i < 30; ++i) {
        o->transform().Translate({0, 0, 0.2f});
        engine.Frame(kFrame);
    }
    // 0.25 s at 60 frames per second holds about 15 points.
    EXPECT_GE(trail->Points().size(), 14u);
    EXPECT_LE(trail->Points().size(), 17u);
    EXPECT_EQ(trail->Points().back().position, o->transform().Position());

    // Standing still: the head follows, no new points pile up.
    size_t n = trail->Points().size();
    engine.Frame(kFrame);
    EXPECT_LE(trail->Points().size(), n);

    trail->SetEmitting(false);
    // A third of a second, longer than the 0.25 s a point lasts.
    for (int i = 0; i < 20; ++i) engine.Frame(kFrame);
    EXPECT_TRUE(trail->Points().empty());

    trail->SetEmitting(true);
    engine.Frame(kFrame);
    trail->Clear();
    EXPECT_TRUE(trail->Points().empty());
}

TEST(RenderSettings, OnePerEngineSurvivingSceneChangesAndNeverLeaking) {
    {
        Engine engine(QuietConfig());
        RenderSettings& s = RenderSettings::Current();
        EXPECT_EQ(&s, &RenderSettings::Current());
        s.fog = true;
        s.fogStartDistance = 50;
        s.ambientIntensity = 0.4f;
        int level = engine.CreateScene("Level_1_City", 1);
        engine.SetActiveScene(level);
        engine.UnloadScene(engine.GetScene(level)->handle);
        EXPECT_TRUE(RenderSettings::Current().fog) << "settings outlive a level scene";
    }
    Engine next(QuietConfig());
    // Has to come before Current(), which makes the settings when there are none.
    EXPECT_EQ(RenderSettings::Find(), nullptr);
    EXPECT_FALSE(RenderSettings::Current().fog) << "a new engine starts from the defaults";
    EXPECT_FLOAT_EQ(RenderSettings::Current().ambientIntensity, 1);
}

}  // namespace
}  // namespace eng::test
