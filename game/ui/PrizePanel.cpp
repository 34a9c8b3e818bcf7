/*
 * Runs the prize round: it rations the picks, draws each prize and sends it to the wallet as
 * flying icons. Boxes reach it through Instance, calling SelectBox first and OpenPrize when the
 * box opens. BoxLeft is the shared budget, refilled by OnEnable and by a watched ad, and the last
 * pick schedules the finish controls.
 */
#include "game/ui/PrizePanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "game/flow/GameManager.h"
#include "game/ui/Gem_UI.h"
#include "game/ui/Prize.h"
#include "game/ui/UIManager.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

namespace {

constexpr int kBoxesPerSet = 3;
constexpr float kFinishDelay = 2.5f;
constexpr int kPrizeStep = 25;
// The share of the prize each flying icon carries: five icons pay it all.
constexpr int kIconShare = 5;

}  // namespace

PrizePanel::PrizePanel() {
    Bind("WatchAD", &PrizePanel::WatchAD);
    Bind("ShowFinishBtn", &PrizePanel::ShowFinishBtn);
    Bind("Close", &PrizePanel::Close);
}

void PrizePanel::Visit(eng::FieldVisitor& v) {
    v.Field("GemIcon", GemIcon);
    v.Field("GemCollectPoint", GemCollectPoint);
    v.Field("Continue_txt", Continue_txt);
    v.Field("Anim", Anim);
    v.Field("Boxes", Boxes);
    v.Field("AdBtn", AdBtn);
}

void PrizePanel::Awake() {
    Instance = this;
}

void PrizePanel::OnEnable() {
    // addNum is left alone, so earlier refills still count when the panel is switched on again.
    BoxLeft = kBoxesPerSet;
    for (Prize* box : Boxes) {
        if (box) box->IsSelected = false;
    }
}

bool PrizePanel::SelectBox() {
    // False tells the box to stay shut, and the count does not drop below zero.
    if (BoxLeft <= 0) return false;
    --BoxLeft;
    if (BoxLeft == 0) Invoke("ShowFinishBtn", kFinishDelay);
    engine().GetTrace().Emit("prize_pick", "left", BoxLeft);
    return true;
}

int PrizePanel::OpenPrize(const std::vector<eng::Vec3>& Pos) {
    // The upper bound is left out, so k is 1 to 4: k = 3 gives a prize of 75 and 15 per icon.
    const int k = eng::Random::Range(1, 5);
    const int prize = kPrizeStep * k;
    const int share = prize / kIconShare;
    eng::Vec3 end{0, 0, 0};
    if (const eng::RectTransform* point = GemCollectPoint) {
        const eng::Vec2 c = point->ScreenRect().Center();
        end = {c.x, c.y, 0};
    }
    Gem_UI* icon = GemIcon;
    // Flown under the level's canvas, as the run's gems are, so they cross
    // the panel on top of it.
    UIManager* ui = UIManager::Instance;
    eng::Transform* canvas = ui ? &ui->transform() : &transform();
    int icons = 0;
    // The wallet receives share times the icons flown, while the box shows the whole prize; five
    // start points make the two agree.
    for (const eng::Vec3& start : Pos) {
        if (!icon) break;
        Gem_UI* flying = icon->Create(
            start, end, share,
            [](int amount) {
                // The wallet is looked up on arrival, since the interface may have gone during the
                // flight.
                if (UIManager* wallet = UIManager::Instance) wallet->AddGem(amount);
            },
            canvas);
        icons += flying != nullptr;
    }
    engine().GetTrace().Emit("prize_open", "prize", prize, "icons", icons);
    return prize;
}

void PrizePanel::WatchAD() {
    eng::Ref<PrizePanel> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (PrizePanel* panel = self) panel->ResetPanel();
    });
}

void PrizePanel::ResetPanel() {
    BoxLeft = kBoxesPerSet;
    ++addNum;
    if (eng::Animator* anim = Anim) anim->Play("PrizePanel_Idle");
    // Each box's selected mark must go with the refilled budget, or Click would ignore the press.
    for (Prize* box : Boxes) {
        if (box) box->ResetBox();
    }
    if (addNum > 1) {
        if (Continue_txt) Continue_txt->text = "Continue";
        UIManager::SetPanel(AdBtn, false);
    }
    engine().GetTrace().Emit("prize_refill", "refills", addNum);
}

void PrizePanel::ShowFinishBtn() {
    if (eng::Animator* anim = Anim) anim->Play("FinishBtn_pop");
    engine().GetTrace().Emit("prize_finish");
}

void PrizePanel::Close() {
    if (GameManager* game = GameManager::Instance) game->LoadNextLevel();
}

}  // namespace longbar
