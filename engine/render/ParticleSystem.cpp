/*
 * Simulates particle effects on the CPU and keeps the enabled ones in a per-engine list. Play and
 * Stop only switch flags and cursors through PlayOne and StopOne, for the effect itself and, if
 * asked, those below it. Simulate does the work each frame: it moves and expires what is out,
 * turns elapsed time and due bursts into a count, and passes that to Emit. Awake must have run
 * first, since it seeds the random stream and sorts the bursts that Simulate walks with a cursor.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

namespace {
// Depth first through the descendants; t itself is not visited, so callers handle their own effect
// separately.
template <class F>
void ForEachChildSystem(Transform& t, F&& f) {
    for (Transform* child : t.Children()) {
        if (auto* ps = child->gameObject().GetComponent<ParticleSystem>()) f(*ps);
        ForEachChildSystem(*child, f);
    }
}

// Full-brightness hue from h in 0..1: h = 0 gives (2, 0, -2), clamped to red, and h = 1/3 gives
// (0, 2, 0), clamped to green.
Color Hue(float h) {
    float r = std::fabs(h * 6 - 3) - 1;
    float g = 2 - std::fabs(h * 6 - 2);
    float b = 2 - std::fabs(h * 6 - 4);
    return {Clamp01(r), Clamp01(g), Clamp01(b), 1};
}
}  // namespace

void ParticleSystem::Visit(FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startColor", startColor);
    v.Field("randomColor", randomColor);
    v.Field("gravityModifier", gravityModifier);
    v.Field("rateOverTime", rateOverTime);
    v.Field("bursts", bursts);
    v.Field("shapeRadius", shapeRadius);
    v.Field("ring", ring);
    v.Field("traced", traced);
    v.Field("maxParticles", maxParticles);
    v.Field("material", material);
}

void ParticleSystem::Awake() {
    // Seeded from the object's id, which is handed out in creation order, so
    // a replay shows the same sparks.
    random_.Seed(0x9E3779B97F4A7C15ull ^ InstanceId());
    // A negative limit counts as zero; cast straight to size_t it would ask for an enormous block.
    particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    // Simulate stops at the first burst that is not yet due, so an early burst behind a later one
    // would be held back.
    std::sort(bursts.begin(), bursts.end(),
              [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

ParticleSystem::~ParticleSystem() {
    // After OnDisable the slot is already -1 and this does nothing.
    RenderList<ParticleSystem>::Remove(this, renderSlot_);
}
void ParticleSystem::OnDisable() {
    RenderList<ParticleSystem>::Remove(this, renderSlot_);
}
const std::vector<ParticleSystem*>& ParticleSystem::Enabled(const Engine& engine) {
    return RenderList<ParticleSystem>::Of(engine);
}

void ParticleSystem::OnEnable() {
    RenderList<ParticleSystem>::Add(this, renderSlot_);
    // Like the common engines: an effect set to play on awake starts when it
    // first becomes active, and is left alone after that.
    if (playOnAwake && !playedOnAwake_) {
        playedOnAwake_ = true;
        PlayOne();
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Play(bool withChildren) {
    PlayOne();
    if (withChildren) ForEachChildSystem(transform(), [](ParticleSystem& ps) { ps.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    StopOne(clear);
    if (withChildren) {
        ForEachChildSystem(transform(), [clear](ParticleSystem& ps) { ps.StopOne(clear); });
    }
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        ForEachChildSystem(transform(), [](ParticleSystem& ps) { ps.particles_.clear(); });
}

// Particles still out from an earlier run stay; only the clock, the emission remainder and the
// burst cursor go back to zero.
void ParticleSystem::PlayOne() {
    // Play on an effect that is already emitting changes nothing; after a
    // Stop, or once a single run has ended, it starts again from the top.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
    TraceEvent("particle_play");
}

void ParticleSystem::StopOne(bool clear) {
    // Remembered before the flag drops, so that stopping an idle effect leaves no trace line.
    bool wasPlaying = playing_;
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
    if (wasPlaying) TraceEvent("particle_stop");
}

void ParticleSystem::TraceEvent(const char* kind) {
    Trace& trace = engine().GetTrace();
    if (!traced || !trace.Enabled()) return;
    trace.Emit(kind, "name", gameObject().name);
}

// Spawns up to count particles; at maxParticles the rest are dropped and no older ones make room.
// The order of the random draws decides what a seed looks like, so reordering them changes
// replays.
void ParticleSystem::Emit(int count) {
    Vec3 origin = transform().Position();
    Vec3 scale = transform().LossyScale();
    // The largest axis scale, sign ignored, sizes the whole effect: (1, -2, 0.5) gives 2.
    float s = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction on the unit sphere, biased upwards so bursts read as
        // sprays rather than puffs.
        float z = random_.Range(-1.0f, 1.0f);
        // An even height z with an even angle spreads directions evenly over the sphere.
        float a = random_.Range(0.0f, 6.2831853f);
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 dir(r * std::cos(a), std::fabs(z) * 0.8f + 0.2f, r * std::sin(a));
        if (ring) dir = Vec3(std::cos(a), 0.12f * std::fabs(z), std::sin(a));
        // The upward bias changed the length. It cannot be zero: y is at least 0.2 for a spray,
        // and a ring's level part has length 1.
        dir = glm::normalize(dir);
        Particle p;
        p.position = origin + dir * (shapeRadius * s * (ring ? 1.0f : random_.Value()));
        p.velocity = dir * (startSpeed * s * random_.Range(0.5f, 1.0f));
        p.age = 0;
        p.lifetime = startLifetime * random_.Range(0.7f, 1.0f);
        p.size = startSize * s * random_.Range(0.7f, 1.0f);
        p.color = randomColor ? Hue(random_.Value()) : startColor;
        p.spin = random_.Range(-6.0f, 6.0f);
        particles_.push_back(p);
    }
}

// Existing particles move before new ones spawn, so a newborn is first seen at age 0 where it
// started.
void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move what is out; drop the dead without reordering the rest.
    float gravity = -9.81f * gravityModifier;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float before = time_;
        time_ += dt;
        // A single run emits only up to duration: stepping from 0.95 to 1.05 with duration 1
        // counts 0.05 seconds.
        float end = loop ? time_ : std::min(time_, duration);
        float span = std::max(0.0f, end - before);
        emitDebt_ += rateOverTime * span;
        // Whole particles go out and the fraction waits. At rate 10 and 0.016 s a frame the debt
        // grows by 0.16; the seventh frame reaches 1.12, emits one and keeps 0.12.
        int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(whole);
        int burstCount = 0;
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
            burstCount += bursts[nextBurst_].count;
            ++nextBurst_;
        }
        Emit(whole + burstCount);
        // The overshoot carries into the next lap, so 1.05 becomes 0.05 and the bursts can fire
        // again. A duration of zero never wraps.
        if (loop && duration > 0 && time_ >= duration) {
            time_ -= duration;
            nextBurst_ = 0;
        } else if (!loop && time_ >= duration) {
            emitting_ = false;
        }
    }
    // A single run ends here, once emission is over and the last particle has died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace eng
