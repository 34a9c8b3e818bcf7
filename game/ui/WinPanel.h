#pragma once
// The win panel. Activate credits the base reward (multiplier x the run's
// sticks) at once, before anything shows; 1.5 s later the fade clip plays,
// and its event steps through the rate-us dialog and the chest offer, each
// only when due, before the panel opens with confetti and a gem burst. On a
// prize level (scene level number a multiple of 5) the only way on is the
// prize panel; otherwise continue, or a rewarded 5X that pays four times the
// base reward more.
//
// The panel object is active from the level's start with its Graphics
// hidden, so its timer and its player run when a win calls Activate.
//
// Trace: "win_pay" {multiplier, sticks, gems, prize_level}; "win_step"
// {step} for "fade", "rate_us", "chest" and "open"; "win_5x" {gems} when
// the ad pays; the parts' "panel" switches.

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace longbar {

class ChestPanel;
class RateUs;

class WinPanel : public eng::Behaviour {
    LB_COMPONENT(WinPanel)

  public:
    eng::Ref<eng::GameObject> Graphics;
    eng::Ref<eng::Text> Multiplier_txt;
    eng::Ref<eng::Text> Result_txt;
    eng::Ref<eng::GameObject> PrizeBtn;
    eng::Ref<eng::GameObject> ContinueBtn;
    eng::Ref<eng::GameObject> MultiplierBtn;
    eng::Ref<ChestPanel> Chestpanel;
    eng::Ref<RateUs> _RateUs;

    int GemAmount = 0;

    WinPanel();
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void Activate(int Multiplier);
    void Fade();
    void OnPanelFade();
    void CheckChest();
    void ShowPanel();
    void Confetti();
    void GemExplode();
    void Get5X();
    void OnAdFinished();

  private:
    // The panel's controls, bound by name in the panel's data.
    void Continue();
    void OpenPrize();

    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    eng::Ref<eng::Animation> Anim;
};

}  // namespace longbar
