#pragma once
// A saw beside (or across) the path. The stick running into it is cut by the
// runner; the runner's body meeting it head-on dies, unless in rainbow mode,
// where the saw is destroyed instead.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace longbar {

class ParticlePool;

class Saw final : public eng::Behaviour {
    LB_COMPONENT(Saw)

  public:
    eng::Ref<ParticlePool> DestroyPs;

    void Visit(eng::FieldVisitor& v) override;
    void DestroySaw();
    // Length of the cutting edge along X of a saw-tagged object: its box
    // collider's X size in world units, else twice its local X scale.
    static float CutLengthOf(const eng::GameObject& saw);
};

}  // namespace longbar
