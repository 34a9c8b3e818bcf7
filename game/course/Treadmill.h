#pragma once
// A belt that looks as if it moves: its texture scrolls sideways at Speed
// offset units per second. It moves nothing by itself.
//
// The scroll writes to the treadmill's own material copy, taken at creation,
// so treadmills authored with one material scroll independently.

#include <memory>

#include "engine/core/Behaviour.h"

namespace eng {
class Material;
}

namespace longbar {

class Treadmill : public eng::Behaviour {
    LB_COMPONENT(Treadmill)

  public:
    // Authored.
    float Speed = 1;

    std::shared_ptr<eng::Material> TargetMat;
    // Grows without bound; the texture wraps.
    float TileAmount = 0;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace longbar
