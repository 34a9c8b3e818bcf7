#pragma once
// The boot step: two seconds after the boot scene starts, loads the saved
// level scene. From then on the game moves only between level scenes.

#include "engine/core/Behaviour.h"

namespace longbar {

class Loading : public eng::Behaviour {
    LB_COMPONENT(Loading)

  public:
    static constexpr float kBootDelay = 2.0f;

    int StartLevel = 1;

    Loading();
    void Visit(eng::FieldVisitor& v) override;
    void Start() override;

    void LoadLevel();
    // Deletes every saved key: the next boot is a fresh install.
    void ClearCache();
};

}  // namespace longbar
