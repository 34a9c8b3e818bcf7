#pragma once
// The finish zone at the end of a level: a stair of multiplier tiles
// (FinishPart) with pairs of rails over it. Its position gives the level's
// length and, 40 units below it, the height under which a falling runner dies.
//
// At creation it shows the scenery variant of the environment in effect; the
// level sequence sets that type at its own creation, which runs first (its
// execution order is lower). When it first becomes active it shifts each rail
// pair sideways, alternating sides, so that every attempt at a level rides a
// different zigzag.

#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/flow/Enviroment.h"

namespace longbar {

class FinishStep : public eng::Behaviour {
    LB_COMPONENT(FinishStep)

  public:
    static constexpr float kMinDelta = 1;

    static inline eng::Ref<FinishStep> Instance;

    // Authored. Rails in pairs: elements 2k and 2k + 1 move together.
    std::vector<eng::Ref<eng::Transform>> Rails;
    float MaxDelta = 2;
    eng::Ref<eng::GameObject> City_1;
    eng::Ref<eng::GameObject> City_2;
    eng::Ref<eng::GameObject> Cloud;

    std::map<EnviromentType, eng::Ref<eng::GameObject>> Enviroments;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // The shift of pair k for a draw r in [1, MaxDelta].
    static float PairShift(int pair, float r) { return pair % 2 == 0 ? -r : r; }
};

}  // namespace longbar
