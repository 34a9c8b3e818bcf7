#pragma once
// A particle effect. The particles are simulated in Update even without a
// window, so Play, Stop, IsPlaying and the particle count behave the same in
// the simulator as on screen, and a pool can hand an effect back by timer.
//
// States: stopped -> Play -> playing (emitting) -> Stop or, without `loop`,
// the end of `duration` -> not emitting; a system that is not looping stays
// "playing" until its last particle has died, as the common engines report it.
// Stop ends emission at once; particles already out live on unless cleared.
//
// Spawning draws from the effect's own random stream, never the engine's, so
// effects on screen cannot change what the game logic draws.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"

namespace eng {

class ParticleSystem final : public Component {
    LB_COMPONENT(ParticleSystem)

  public:
    struct Burst {
        float time = 0;
        int count = 10;
        void Visit(FieldVisitor& v) {
            v.Field("time", time);
            v.Field("count", count);
        }
    };
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
        float size;
        Color color;
        float spin;
    };

    float duration = 1;
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 4;
    float startSize = 0.3f;
    Color startColor{1, 1, 1, 1};
    // Each particle takes a random bright hue instead of startColor (confetti).
    bool randomColor = false;
    float gravityModifier = 0;
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<Burst> bursts;
    float shapeRadius = 0.2f;  // particles start inside this sphere
    // Particles start on the level circle of shapeRadius and fly outwards
    // along the ground (a dust ring) instead of spraying from a sphere.
    bool ring = false;
    // Play and stop show in the trace as "particle_play" / "particle_stop";
    // effects that write their own trace line turn this off.
    bool traced = true;
    int maxParticles = 200;
    // How the particles are drawn; empty draws soft additive dots.
    AssetRef<Material> material;

    ~ParticleSystem() override;
    void Visit(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Every enabled particle system of `engine` (see RenderRegistry.h).
    static const std::vector<ParticleSystem*>& Enabled(const Engine& engine);
    int& RenderSlot() { return renderSlot_; }
    void Update() override;

    void Play(bool withChildren = true);
    // clear: also remove the particles already emitted.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    float PlaybackTime() const { return time_; }

    // Advances the effect by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

  private:
    void PlayOne();
    void StopOne(bool clear);
    void Emit(int count);
    void TraceEvent(const char* kind);

    std::vector<Particle> particles_;
    RandomStream random_;
    float time_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool playedOnAwake_ = false;
    int renderSlot_ = -1;
};

}  // namespace eng
