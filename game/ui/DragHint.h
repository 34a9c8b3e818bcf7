#pragma once
// The first level's lesson in steering: once the run starts, a finger mark
// swings along a track under the runner until the player first drags, then
// it goes for the rest of the level. Later levels never show it.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace longbar {

class DragHint : public eng::Behaviour {
    LB_COMPONENT(DragHint)

  public:
    eng::Ref<eng::RectTransform> Hand;  // the mark that swings
    float Travel = 200;                 // reference pixels either side of the centre
    float Period = 1.6f;                // seconds for one swing there and back
    int UpToLevel = 1;                  // the last displayed level that shows it
    // How far the pointer must move while held to count as the first drag,
    // in screen pixels: a tap to start the run is no drag.
    float DragPixels = 12;

    void Visit(eng::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    bool Showing() const { return showing_; }

  private:
    void Show(bool visible);

    bool showing_ = false;
    float clock_ = 0;
};

}  // namespace longbar
