#pragma once
// The held stick as two lengths out from the runner's centre, right and left.
// The stick's transform shows them: its Y scale is half the whole length (the
// capsule is 2 long at scale 1) and its X offset half the difference, so a
// cut side leaves the stick off-centre until the runner re-centres it.
//
// Saws cut here too. A saw that begins touching the stick in a physics step
// is recorded; at the next step the nearest saw on each side cuts, the right
// one first. A blade reaching over the runner's centre takes that whole side,
// never more; a blade beyond the end has nothing to take.

#include <vector>

#include "engine/core/Math.h"
#include "game/runner/SawContact.h"

namespace eng {
class Transform;
}

namespace longbar {

class StickSides {
  public:
    StickSides();

    float Right() const { return right_; }
    float Left() const { return left_; }

    void SetBoth(float length) { right_ = left_ = length; }
    void Grow(float each);
    void Melt(float each);
    // Re-centring: the right side gains what the left one loses.
    void Shift(float towardRight);
    // A blade `sawLength` long standing `reach` from the runner's centre on
    // one side. Returns the length it took off (0: the side is unchanged).
    float Cut(bool rightSide, float reach, float sawLength);
    void ShowOn(eng::Transform& stick) const;

    void SawTouched(const SawContact& saw) { saws_.push_back(saw); }
    // The saws that cut this step for a runner at `x`, nearest right first,
    // then nearest left (a saw straight ahead counts as left); the step's
    // records are spent. Returns how many of `cutting` are filled.
    int TakeSaws(float x, SawContact (&cutting)[2]);
    bool HasSaws() const { return !saws_.empty(); }

  private:
    float right_ = 1;
    float left_ = 1;
    std::vector<SawContact> saws_;
};

}  // namespace longbar
