/*
 * Pays for a won level, then walks through the closing steps in order: fade, rating dialog, chest,
 * and last the panel's own graphics. Activate starts the chain, and a step that does not apply
 * passes straight on to the next. The dialog and the chest hand control back through callbacks, so
 * the chain waits for them. GemAmount is set by Activate and read again when the bonus ad
 * finishes, so Activate has to come first.
 */
#include "game/ui/WinPanel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/flow/GameManager.h"
#include "game/ui/CharacterPiggy.h"
#include "game/ui/ChestPanel.h"
#include "game/ui/RateUs.h"
#include "game/ui/RenderPack.h"
#include "game/ui/UIManager.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

namespace {

constexpr float kFadeDelay = 1.5f;
// What 5X pays on top of the base reward: five times it in all.
constexpr int kExtraTimes = 4;
constexpr int kPrizeEvery = 5;

int SceneLevel() {
    const GameManager* game = GameManager::Instance;
    return game ? game->CurrentLevel : 0;
}

}  // namespace

WinPanel::WinPanel() {
    Bind("Fade", &WinPanel::Fade);
    Bind("OnPanelFade", &WinPanel::OnPanelFade);
    Bind("Confetti", &WinPanel::Confetti);
    Bind("GemExplode", &WinPanel::GemExplode);
    Bind("Get5X", &WinPanel::Get5X);
    Bind("Continue", &WinPanel::Continue);
    Bind("OpenPrize", &WinPanel::OpenPrize);
}

void WinPanel::Visit(eng::FieldVisitor& v) {
    v.Field("Graphics", Graphics);
    v.Field("Multiplier_txt", Multiplier_txt);
    v.Field("Result_txt", Result_txt);
    v.Field("PrizeBtn", PrizeBtn);
    v.Field("ContinueBtn", ContinueBtn);
    v.Field("MultiplierBtn", MultiplierBtn);
    v.Field("Chestpanel", Chestpanel);
    v.Field("_RateUs", _RateUs);
}

void WinPanel::Awake() {
    Anim = gameObject().GetComponent<eng::Animation>();
}

void WinPanel::Start() {
    eng::Ref<WinPanel> self(this);
    if (RateUs* rate = _RateUs) {
        // The link from the rating dialog back into the chain: OnPanelFade returns when the dialog
        // is due, and this callback is what then reaches CheckChest.
        rate->CloseCallBack = [self] {
            if (WinPanel* panel = self) panel->CheckChest();
        };
    }
}

void WinPanel::Activate(int Multiplier) {
    UIManager* ui = UIManager::Instance;
    if (Multiplier_txt) Multiplier_txt->text = "X" + std::to_string(Multiplier);
    const int sticks = ui ? ui->StickCount : 0;
    // Multiplier 3 with 12 sticks pays 36. The amount is kept for OnAdFinished, which works out
    // the bonus from it.
    GemAmount = Multiplier * sticks;
    if (Result_txt) Result_txt->text = std::to_string(GemAmount);
    // Paid before any step is shown, so Continue has nothing left to pay. AddGem changes only the
    // balance in memory; saving happens elsewhere.
    if (ui) ui->AddGem(GemAmount);
    // Levels 5, 10 and 15 offer the prize button in place of both Continue and the 5X button.
    // SceneLevel gives 0 without a game manager, which also counts as a prize level.
    const bool prizeLevel = SceneLevel() % kPrizeEvery == 0;
    UIManager::SetPanel(PrizeBtn, prizeLevel);
    UIManager::SetPanel(ContinueBtn, !prizeLevel);
    UIManager::SetPanel(MultiplierBtn, !prizeLevel);
    engine().GetTrace().Emit("win_pay", "multiplier", Multiplier, "sticks", sticks, "gems",
                             GemAmount, "prize_level", prizeLevel);
    Invoke("Fade", kFadeDelay);
}

void WinPanel::Fade() {
    engine().GetTrace().Emit("win_step", "step", "fade");
    if (eng::Animation* anim = Anim) {
        anim->Play("WinPanel_Fade");
    } else {
        // With no animation to play, the next step is called directly so that the chain does not
        // stop here.
        OnPanelFade();
    }
}

void WinPanel::OnPanelFade() {
    RateUs* rate = _RateUs;
    if (rate && rate->RateUs_IsRateTime(SceneLevel())) {
        // The dialog's closing goes on to the chest check.
        engine().GetTrace().Emit("win_step", "step", "rate_us");
        return;
    }
    CheckChest();
}

void WinPanel::CheckChest() {
    const UIManager* ui = UIManager::Instance;
    ChestPanel* chest = Chestpanel;
    // The chest step needs a chest collected in this run, a flag UIManager clears in its Start,
    // and a chest panel to show it. Otherwise the win panel opens at once.
    if (!ui || !ui->HasChest() || !chest) {
        ShowPanel();
        return;
    }
    engine().GetTrace().Emit("win_step", "step", "chest");
    UIManager::SetPanel(&chest->gameObject(), true);
    // The reference is tested when the chest calls back, so a win panel that has gone by then is
    // left alone.
    eng::Ref<WinPanel> self(this);
    chest->ActivatePanel([self] {
        if (WinPanel* panel = self) panel->ShowPanel();
    });
}

void WinPanel::ShowPanel() {
    engine().GetTrace().Emit("win_step", "step", "open");
    RenderPack::Activate(RenderMode::Particle);
    // Switched on before the opening clip starts, so the clip plays on visible graphics.
    UIManager::SetPanel(Graphics, true);
    if (eng::Animation* anim = Anim) anim->Play("WinPanel_Open");
}

void WinPanel::Confetti() {
    if (RenderPack* pack = RenderPack::Instance) pack->PlayConfetti();
}

void WinPanel::GemExplode() {
    if (RenderPack* pack = RenderPack::Instance) pack->PlayGem();
}

void WinPanel::Get5X() {
    eng::Ref<WinPanel> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (WinPanel* panel = self) panel->OnAdFinished();
    });
}

void WinPanel::OnAdFinished() {
    UIManager* ui = UIManager::Instance;
    if (!ui) return;
    // Adds four more shares to the one Activate paid: a reward of 36 gets 144 here, 180 in all.
    ui->AddGem(GemAmount * kExtraTimes);
    engine().GetTrace().Emit("win_5x", "gems", GemAmount * kExtraTimes);
    eng::Log::Info("AD finished: Gem added");
    eng::GameObject* piggy = ui->PiggyPanel;
    // The same way out as UIManager::CloseWinPanel: the piggy panel if the scene has one,
    // otherwise straight to the next level.
    if (CharacterPiggy* panel = piggy ? piggy->GetComponent<CharacterPiggy>() : nullptr) {
        panel->ActivatePanel();
    } else {
        ui->NextLevel();
    }
    eng::Log::Info("AD finished: win panel closed");
}

void WinPanel::Continue() {
    if (UIManager* ui = UIManager::Instance) ui->CloseWinPanel();
}

void WinPanel::OpenPrize() {
    // Opening the prize panel also hides the win panel, which OpenPrizePanel does itself.
    if (UIManager* ui = UIManager::Instance) ui->OpenPrizePanel(true);
}

}  // namespace longbar
