/*
 * Fills and shows a single message strip. SetData does the work: it restarts the hide timer, finds
 * the authored text for a kind, puts the caller's argument into it and sets the animator.
 * LoadingActivation and CheckConnection are short ways into it, and hiding is left to
 * ToastAnimation where there is one. Awake publishes the component in instance, which is unset
 * before that.
 */
#include "game/ui/Toast.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/ui/ToastAnimation.h"
#include "platform/Platform.h"
#include "platform/Reachability.h"

namespace longbar {

namespace {

// Indexed by the enum's value, so the order must match ToastEnum: lowGem is 14 and kNames[14] is
// "lowGem". A new kind needs its name at the same position.
constexpr std::array<std::string_view, 18> kNames = {
    "noConnection", "done",           "failed",   "loading",         "shopDone",     "shopFailed",
    "shopCancel",   "rewardRecieved", "rateDone", "rateSelectStars", "shopTryAgain", "adMaxReached",
    "lowEnergy",    "lowResource",    "lowGem",   "lowCoin",         "adNotReady",   "tryTomorrow"};

// Edits text in place, so "_1_ of _1_" with "3" becomes "3 of 3". The searched string must not be
// empty: an empty one matches at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Past the replacement, so a replacement holding the placeholder
        // does not repeat forever.
        at += to.size();
    }
}

}  // namespace

std::string_view ToastEnumName(ToastEnum kind) {
    // A negative value becomes a huge size_t, so the one bound check below covers both ends.
    const auto i = static_cast<size_t>(kind);
    return i < kNames.size() ? kNames[i] : std::string_view("unknown");
}

void Toast::Visit(eng::FieldVisitor& v) {
    v.Field("toasList", toasList);
    v.Field("toast_emptyText", toast_emptyText);
    v.Field("toastObject", toastObject);
    v.Field("contentText", contentText);
    v.Field("toastAnimator", toastAnimator);
    v.Field("toastAnimation_script", toastAnimation_script);
}

void Toast::Awake() {
    instance = this;
}

void Toast::SetData(ToastEnum toastInfo, std::string_view replace) {
    // Restarted here because a strip that is already visible is not enabled again, and OnEnable is
    // the other place that sets the timer.
    if (ToastAnimation* timer = toastAnimation_script) timer->SetTimer();
    if (eng::GameObject* strip = toastObject) strip->SetActive(true);
    bool isMsg = true;
    const ToastClass* entry = nullptr;
    for (const ToastClass& candidate : toasList) {
        if (candidate.type == toastInfo) {
            entry = &candidate;
            break;
        }
    }
    std::string text;
    // Loading leaves the text empty even if the list has an entry for it. Another kind with no
    // entry falls back to toast_emptyText.
    if (toastInfo == ToastEnum::loading) {
        isMsg = false;
    } else {
        text = entry ? entry->msg : toast_emptyText;
    }
    ReplaceAll(text, "_1_", replace);
    if (eng::Text* content = contentText) content->text = text;
    currentToast = toastInfo;
    if (eng::Animator* animator = toastAnimator) {
        animator->SetBool("isMsg", isMsg);
        animator->Play("Toast_idle");
    }
    const std::string_view name = ToastEnumName(toastInfo);
    eng::Log::Info(">>> toastInfo: " + std::string(name) + "  " + (isMsg ? "True" : "False"));
    engine().GetTrace().Emit("toast_strip", "visible", true, "kind", name, "text", text);
}

void Toast::LoadingActivation(bool isActive) {
    if (isActive) {
        SetData(ToastEnum::loading, "");
    } else {
        ObjectDeactive();
    }
}

bool Toast::CheckConnection(bool showToast) {
    const bool reachable = Platform::GetReachability().IsReachable();
    if (!reachable && showToast) SetData(ToastEnum::noConnection, "");
    return reachable;
}

void Toast::ObjectDeactive() {
    // The timer's version also traces the hide and ignores a strip that is already hidden; the
    // fallback only switches the object off.
    if (ToastAnimation* timer = toastAnimation_script) {
        timer->ObjectDeactive();
    } else if (eng::GameObject* strip = toastObject) {
        strip->SetActive(false);
    }
}

}  // namespace longbar
