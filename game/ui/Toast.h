#pragma once
// Short system messages in a pop-up strip, one kind at a time from a fixed
// list, each kind's text authored. A new message replaces the shown one and
// restarts the hide timer; there is no queue. The strip's loading look has
// no text. Separate from the HUD's praise line (UIManager::Toast).
//
// Trace: "toast_strip" {visible, kind, text} when a message is shown, and
// {visible: false} when the strip hides.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace longbar {

class ToastAnimation;

enum class ToastEnum {
    noConnection = 0,
    done = 1,
    failed = 2,
    loading = 3,
    shopDone = 4,
    shopFailed = 5,
    shopCancel = 6,
    rewardRecieved = 7,
    rateDone = 8,
    rateSelectStars = 9,
    shopTryAgain = 10,
    adMaxReached = 11,
    lowEnergy = 12,
    lowResource = 13,
    lowGem = 14,
    lowCoin = 15,
    adNotReady = 16,
    tryTomorrow = 17,
};

std::string_view ToastEnumName(ToastEnum kind);

// One message entry. "_1_" in msg is replaced by the caller's argument.
struct ToastClass {
    ToastEnum type = ToastEnum::noConnection;
    std::string msg;

    void Visit(eng::FieldVisitor& v) {
        v.Field("type", type);
        v.Field("msg", msg);
    }
};

class Toast : public eng::Behaviour {
    LB_COMPONENT(Toast)

  public:
    static inline eng::Ref<Toast> instance;

    std::vector<ToastClass> toasList;  // the first entry of a kind wins
    std::string toast_emptyText;
    eng::Ref<eng::GameObject> toastObject;
    eng::Ref<eng::Text> contentText;
    eng::Ref<eng::Animator> toastAnimator;  // bool "isMsg", state "Toast_idle"
    eng::Ref<ToastAnimation> toastAnimation_script;
    ToastEnum currentToast = ToastEnum::noConnection;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;

    void SetData(ToastEnum toastInfo, std::string_view replace);
    void LoadingActivation(bool isActive);
    // True when the device reaches any network. Offline with showToast set,
    // it also shows noConnection.
    bool CheckConnection(bool showToast);
    void ObjectDeactive();
};

}  // namespace longbar
