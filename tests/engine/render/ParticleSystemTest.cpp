/*
 * Runs particle systems through engine frames of a sixtieth of a second and checks what they
 * report: playing, emitting, alive, particle count and trace events. The fixture builds a short
 * effect on a detached object. Each test adjusts its fields, calls Live() to hand the object to
 * the engine, and then alternates control calls with Run(). The last test uses no fixture, because
 * it compares two engines of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct ParticleFixture : ::testing::Test {
    Engine engine{QuietConfig()};
    GameObject* root = nullptr;
    ParticleSystem* ps = nullptr;

    // The object stays detached here, so a test can still change fields such as playOnAwake or
    // loop before Live() puts them to use. Trace capture goes on first, so that no event is
    // missed.
    void SetUp() override {
        engine.GetTrace().Capture(true);
        root = engine.CreateDetached("LandParticle");
        ps = root->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->duration = 0.5f;
        ps->startLifetime = 0.4f;
        ps->rateOverTime = 60;
        ps->bursts = {{0, 20}};
    }
    void Live() { engine.MakeLive(*root); }
    // Steps whole frames until the time is covered. The small margin stops rounding in the sum
    // from adding a frame: Run(0.5) gives 30 frames, not 31.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Frame(kFrame);
    }
};

TEST_F(ParticleFixture, SingleRunEmitsThenEndsOnItsOwn) {
    Live();
    EXPECT_FALSE(ps->IsPlaying());
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    Run(2 * kFrame);
    EXPECT_GE(ps->ParticleCount(), 20) << "the burst at time 0 comes out on the first step";
    // Brings the total to 32 frames, about 0.53 s: past the 0.5 s duration, but too early for the
    // last particles, which live 0.4 s, to be gone.
    Run(0.5);
    EXPECT_FALSE(ps->IsEmitting()) << "no loop: emission ends with the duration";
    EXPECT_TRUE(ps->IsPlaying()) << "still playing while particles live";
    Run(0.5);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleFixture, StopEndsEmissionAndClearRemovesParticles) {
    // With looping on, emission does not run out by itself, so what ends it below is Stop.
    ps->loop = true;
    Live();
    ps->Play();
    Run(0.2);
    int out = ps->ParticleCount();
    ASSERT_GT(out, 0);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    Run(kFrame);
    EXPECT_LE(ps->ParticleCount(), out) << "nothing new after Stop";
    EXPECT_GT(ps->ParticleCount(), 0) << "emitted particles live out their lifetime";
    // Longer than the 0.4 s lifetime, so even a particle emitted just before Stop is gone.
    Run(0.5);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    Run(0.1);
    // No frame runs between this call and the count, so the particles have to go at once.
    ps->Stop(true, true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleFixture, PlayAfterStopRestartsAndPlayWhilePlayingDoesNot) {
    ps->startLifetime = 5;  // none die during the test, so counts only grow
    Live();
    ps->Play();
    Run(0.3);
    float t = ps->PlaybackTime();
    ps->Play();  // already emitting: unchanged
    EXPECT_FLOAT_EQ(ps->PlaybackTime(), t);
    ps->Stop();
    ps->Play();
    EXPECT_FLOAT_EQ(ps->PlaybackTime(), 0);
    // Counted after the restart, so the next frame must bring the burst of 20; the rate of 60 per
    // second adds only about one.
    int before = ps->ParticleCount();
    Run(kFrame);
    EXPECT_GE(ps->ParticleCount(), before + 20) << "the burst fires again after a restart";
}

TEST_F(ParticleFixture, ChildrenFollowPlayStopAndClear) {
    GameObject* child = engine.CreateDetached("Sparkle");
    child->transform().SetParent(&root->transform(), false);
    auto* childPs = child->AddComponent<ParticleSystem>();
    childPs->playOnAwake = false;
    childPs->loop = true;
    childPs->rateOverTime = 100;
    Live();

    ps->Play(false);
    EXPECT_FALSE(childPs->IsPlaying());
    // The parent is already playing from the call above, so Play has to reach the children even
    // when it changes nothing on the parent itself.
    ps->Play();
    EXPECT_TRUE(childPs->IsPlaying());
    Run(0.1);
    ASSERT_GT(childPs->ParticleCount(), 0);
    ps->Clear();
    EXPECT_EQ(childPs->ParticleCount(), 0);
    ps->Stop();
    EXPECT_FALSE(childPs->IsPlaying());
}

TEST_F(ParticleFixture, PlayAndStopAreTracedWithTheObjectName) {
    Live();
    ps->Play();
    ps->Play();  // no second event: nothing changed
    ps->Stop();
    ps->Stop();
    auto plays = engine.GetTrace().Events("particle_play");
    auto stops = engine.GetTrace().Events("particle_stop");
    ASSERT_EQ(plays.size(), 1u);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(plays[0]["name"], "LandParticle");
}

TEST_F(ParticleFixture, PlayOnAwakeStartsOnFirstActivationOnly) {
    ps->playOnAwake = true;
    root->SetActive(false);
    Live();
    EXPECT_FALSE(ps->IsPlaying());
    root->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    // Stopped first, so that playing after the re-activation could only come from a second play on
    // awake.
    ps->Stop();
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(ps->IsPlaying()) << "a pooled effect that is re-activated must not replay itself";
}

// A ring starts every particle on the level circle and sends it outwards
// along the ground; a system that traces nothing still plays.
TEST_F(ParticleFixture, ARingSpreadsAlongTheGroundAndAnUntracedSystemStaysOutOfTheTrace) {
    ps->ring = true;
    ps->traced = false;
    ps->shapeRadius = 0.5f;
    // Leaves only the burst of 20 from SetUp, so the particles checked are all at most one frame
    // old and still close to the circle.
    ps->rateOverTime = 0;
    // Away from the origin, so the offsets below also show that positions are in world space.
    root->transform().SetPosition({2, 1, 3});
    Live();
    ps->Play();
    Run(kFrame);
    ASSERT_GT(ps->ParticleCount(), 0);
    for (const ParticleSystem::Particle& p : ps->Particles()) {
        const Vec3 out = p.position - Vec3(2, 1, 3);
        EXPECT_NEAR(glm::length(Vec2(out.x, out.z)), 0.5f, 0.15f) << "on the circle";
        EXPECT_LT(std::fabs(out.y), 0.08f) << "at the ground";
        EXPECT_GT(glm::dot(Vec2(p.velocity.x, p.velocity.z), Vec2(out.x, out.z)), 0) << "outwards";
        EXPECT_LT(std::fabs(p.velocity.y), 0.2f * glm::length(p.velocity));
    }
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_TRUE(engine.GetTrace().Events("particle_play").empty());
}

TEST(ParticleSystemRandom, EffectsDoNotDrawFromTheGameStream) {
    auto draws = [](bool withEffect) {
        Engine engine(QuietConfig());
        if (withEffect) {
            auto* ps = engine.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
            ps->loop = true;
            // Ten frames at this rate are worth about 83 particles. A single number drawn from the
            // game's stream for them would change the value returned.
            ps->rateOverTime = 500;
        }
        for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
        return engine.Rng().NextU32();
    };
    EXPECT_EQ(draws(true), draws(false));
}

}  // namespace
}  // namespace eng::test
