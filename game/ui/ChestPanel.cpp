/*
 * Carries the chest offer from activation to the stored callback. Opening goes through the
 * rewarded ad and declining goes straight on, but both end in ClosePanel, which hides the panel
 * and then continues the flow.
 */
#include "game/ui/ChestPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/ui/RenderPack.h"
#include "game/ui/UIManager.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

ChestPanel::ChestPanel() {
    Bind("OpenBtn", &ChestPanel::OpenBtn);
    Bind("RejectBtn", &ChestPanel::RejectBtn);
    Bind("ClosePanel", &ChestPanel::ClosePanel);
}

void ChestPanel::ActivatePanel(std::function<void()> callback) {
    PanelCallBack = std::move(callback);
    RenderPack::Activate(RenderMode::Chest);
}

void ChestPanel::OpenBtn() {
    // The ad may answer later, so the callback keeps a Ref and tests it before touching the panel.
    eng::Ref<ChestPanel> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (ChestPanel* panel = self) panel->OnADFinish();
    });
}

void ChestPanel::OnADFinish() {
    engine().GetTrace().Emit("chest_offer", "choice", "open");
    ClosePanel();
}

void ChestPanel::RejectBtn() {
    engine().GetTrace().Emit("chest_offer", "choice", "decline");
    ClosePanel();
}

void ChestPanel::ClosePanel() {
    UIManager::SetPanel(&gameObject(), false);
    if (PanelCallBack) PanelCallBack();
}

}  // namespace longbar
