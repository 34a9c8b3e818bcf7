#pragma once
// Moves the engine's enabled LookMotions once a frame, after LateUpdate and
// before anything is drawn, but only those no camera could fail to show: a
// course holds hundreds of spinning gems and bobbing pickups, and all but the
// stretch ahead of the camera are out of its reach, behind it or past the
// fog. The motions are kept sorted by where they stand along the world's Z;
// each frame the cameras give a window of Z, and only the motions inside it
// are posed, so pieces far from the runner cost nothing however many there
// are.
//
// A motion's place is read when it is enabled and again whenever its object
// or an ancestor moves (it watches its transform), so a pickup carried
// towards the runner or a piece placed after it was made is filed where it
// is. With no camera at all every motion is posed.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace eng {
class Camera;
}

namespace longbar {

class LookMotion;

class LookMotionSystem final : public eng::Extension, public eng::System {
  public:
    explicit LookMotionSystem(eng::Engine& engine);
    ~LookMotionSystem() override;

    static LookMotionSystem& Of(eng::Engine& engine) { return engine.Ext<LookMotionSystem>(); }

    // Beyond the cameras' reach along Z, for what sticks out of a piece's
    // own place (a blade's radius, a bob) and what moves between frames.
    static constexpr float kMargin = 10;

    void Animate() override;

    // How many motions the last frame posed, and how many are filed.
    size_t PosedLastFrame() const { return posed_; }
    size_t Count() const;

  private:
    // A motion files itself when enabled, says when it moved, and leaves
    // when disabled or gone.
    friend class LookMotion;
    void Add(LookMotion& motion);
    void Remove(LookMotion& motion);
    void Moved(LookMotion& motion);

    struct Entry {
        float z;
        LookMotion* motion;  // null once removed, until the next tidy
    };
    void Settle();
    bool Window(float& low, float& high);
    // A spin's turn at `now` about one local axis at `rate`: a course's
    // pieces spin at a handful of rates from the one clock, so a frame works
    // each of them out once rather than once a piece.
    const eng::Quat& SpinTurn(float rate, int axis, float now);
    void PoseRange(std::vector<Entry>::iterator from, std::vector<Entry>::iterator to, float now);
    std::vector<Entry>::iterator FindEntry(const LookMotion& motion);

    eng::Engine& engine_;
    std::vector<Entry> sorted_;       // by z
    std::vector<LookMotion*> added_;  // enabled since the last frame, not filed yet
    std::vector<LookMotion*> moved_;  // filed, but moved since
    std::vector<Entry> scratch_;      // the merge's output, kept for its capacity
    std::vector<eng::Camera*> cameras_;
    // The spins worked out this frame, by the bits of their rate and their
    // axis; emptied when the clock moves on.
    struct Spin {
        uint64_t key = ~uint64_t{0};  // none
        eng::Quat turn{1, 0, 0, 0};
    };
    std::array<Spin, 8> spins_{};
    uint32_t spinsNow_ = 0;  // the bits of the time they were worked out for
    size_t nextSpin_ = 0;    // the one to reuse when none matches
    size_t removed_ = 0;     // null entries in sorted_
    size_t posed_ = 0;
};

}  // namespace longbar
