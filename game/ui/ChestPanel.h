#pragma once
// The chest offer, shown on the way to the win panel's opening when a chest
// was collected in the run. It shows the display rig's chest; opening it
// for a rewarded ad and declining both lead on to the opening through the
// stored callback. The flow itself grants nothing for the chest.
//
// Trace: "chest_offer" {choice} for "open" and "decline"; "panel" switches.

#include <functional>

#include "engine/core/Behaviour.h"

namespace longbar {

class ChestPanel : public eng::Behaviour {
    LB_COMPONENT(ChestPanel)

  public:
    std::function<void()> PanelCallBack;

    ChestPanel();
    void Visit(eng::FieldVisitor&) override {}

    void ActivatePanel(std::function<void()> callback);
    void OpenBtn();
    void OnADFinish();
    void RejectBtn();
    void ClosePanel();
};

}  // namespace longbar
