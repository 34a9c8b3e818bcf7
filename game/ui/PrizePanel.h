#pragma once
// The prize boxes of every fifth level: three boxes to open, each worth 25,
// 50, 75 or 100 gems that fly to the wallet as five pooled icons; 2.5 s after
// the last pick the leave and ad controls come up. A rewarded ad refills the
// set; after the second refill the ad control goes and the leave control
// reads "Continue". Leaving loads the next level (no progress panel).
//
// Trace: "prize_pick" {left}; "prize_open" {prize, icons}; "prize_refill"
// {refills}; "prize_finish"; the panel's "panel" switches.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace longbar {

class Gem_UI;
class Prize;

class PrizePanel : public eng::Behaviour {
    LB_COMPONENT(PrizePanel)

  public:
    static inline eng::Ref<PrizePanel> Instance;

    eng::Ref<Gem_UI> GemIcon;
    eng::Ref<eng::RectTransform> GemCollectPoint;
    eng::Ref<eng::Text> Continue_txt;
    eng::Ref<eng::Animator> Anim;
    std::vector<eng::Ref<Prize>> Boxes;
    eng::Ref<eng::GameObject> AdBtn;

    int BoxLeft = 3;
    int addNum = 0;

    PrizePanel();
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;

    bool SelectBox();
    int OpenPrize(const std::vector<eng::Vec3>& Pos);
    void WatchAD();
    void ResetPanel();
    void ShowFinishBtn();
    void Close();
};

}  // namespace longbar
