/*
 * Decides when the rating panel is offered, collects the star choice and leads on to the store.
 * RateUs_IsRateTime opens or hides the panel, star presses set starCount, and Btn_Submit either
 * rates or prompts for stars. Rating, BackMenu and Menu_Close meet in RateUs_ActiveMenu(false),
 * which runs the close callback. The done flag lives in saved state; level and starCount live on
 * the component.
 */
#include "game/ui/RateUs.h"

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneContext.h"
#include "game/flow/SavedState.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"
#include "platform/Platform.h"
#include "platform/RemoteConfigClient.h"
#include "platform/StoreOpener.h"
#include "services/remote/FirebaseManager.h"

namespace longbar {

namespace {

constexpr float kCloseDelay = 3;
constexpr float kWaveStep = 0.08f;
constexpr float kWaveHold = 0.4f;
constexpr int kWaves = 2;

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

RateUs::RateUs() {
    Bind("Btn_Submit", &RateUs::Btn_Submit);
    Bind("BackMenu", &RateUs::BackMenu);
    Bind("Menu_Close", &RateUs::Menu_Close);
    Bind("ShowClose", &RateUs::ShowClose);
}

void RateUs::Visit(eng::FieldVisitor& v) {
    v.Field("starImages", starImages);
    v.Field("color_selectd", color_selectd);
    v.Field("color_notSelcted", color_notSelcted);
    v.Field("CloseAnim", CloseAnim);
}

void RateUs::Start() {
    RateStar_ChangeColor();
    Invoke("ShowClose", kCloseDelay);
}

void RateUs::ShowClose() {
    if (eng::Animation* anim = CloseAnim) anim->Play("Rate_Close");
}

bool RateUs::isRateDone() {
    return SavedState::Get(RateDoneKey);
}

// A player's own click always gets true. Otherwise a finished rating gives false, levels up to 10
// give true, 11 to 20 only the even ones, and later ones every third: 23, 26, 29.
bool RateUs::RateUs_Availability(int currentLevel, bool isPlayerClick) {
    const bool done = isRateDone();
    eng::Log::Info(std::string(">> rateUs. isDone:") + TrueFalse(done) + "  ");
    level = currentLevel;
    if (done && !isPlayerClick) return false;
    if (currentLevel <= 10) return true;
    if (currentLevel <= 20) return currentLevel % 2 == 0 || isPlayerClick;
    return (currentLevel - 20) % 3 == 0 || isPlayerClick;
}

bool RateUs::RateUs_IsRateTime(int currentLevel) {
    const bool offered = RateUs_Availability(currentLevel, false);
    engine().GetTrace().Emit("rate_check", "level", currentLevel, "done", isRateDone(), "offered",
                             offered);
    UIManager::SetPanel(&gameObject(), offered);
    return offered;
}

void RateUs::RateUs_ActiveMenu(bool isActive) {
    if (isActive) {
        UIManager::SetPanel(&gameObject(), true);
        return;
    }
    // The callback runs before this call hides the panel, and it stays set for the next close.
    if (CloseCallBack) CloseCallBack();
    UIManager::SetPanel(&gameObject(), false);
}

void RateUs::RateStar_Click(StarBtnEnum condition, int starNum) {
    // An Exit keeps the last count, and the repaint below then shows it again.
    if (condition != StarBtnEnum::Exit) starCount = starNum;
    RateStar_ChangeColor();
}

void RateUs::RateStar_ChangeColor() {
    for (size_t i = 0; i < starImages.size(); ++i) {
        eng::Image* star = starImages[i];
        if (!star) continue;
        star->color = static_cast<int>(i) < starCount ? color_selectd : color_notSelcted;
    }
    engine().GetTrace().Emit("rate_stars", "count", starCount);
}

void RateUs::Rate() {
    eng::Log::Info(">>> Rate_FullStar");
    // Saved before the store is tried, so a store file that fails to load still counts as rated
    // and still closes the panel.
    Rated();
    engine().GetTrace().Emit("rate_done", "stars", starCount);
    StoreConfig store;
    std::string error;
    if (StoreConfig::Load(eng::SceneContext::Of(engine()).AssetsRoot(), store, error)) {
        Platform::Store().Open(store.url);
    } else {
        eng::Log::Error(error);
    }
    RateUs_ActiveMenu(false);
}

void RateUs::Rated() {
    SavedState::Set(RateDoneKey, true);
}

void RateUs::Btn_Submit() {
    if (starCount > 0) {
        Rate();
        eng::Log::Info(">>> RateUs - Toast Rate Done. star: " + std::to_string(starCount));
        return;
    }
    eng::Log::Info(">>> RateUs - didant Rate. star: " + std::to_string(starCount));
    if (Toast* toast = Toast::instance) toast->SetData(ToastEnum::rateSelectStars, "");
    engine().GetTrace().Emit("rate_prompt", "stars", starCount);
    // A wave still running is stopped first, or two would paint the same stars out of step.
    StopCoroutine(wave_);
    wave_ = StartCoroutine(ColourWave());
}

// Lights the stars one by one and puts the real count back after each wave. Five stars take 4 x
// 0.08 + 0.4 = 0.72 s a wave, 1.44 s in all.
eng::Routine RateUs::ColourWave() {
    for (int wave = 0; wave < kWaves; ++wave) {
        for (size_t i = 0; i < starImages.size(); ++i) {
            if (eng::Image* star = starImages[i]) star->color = color_selectd;
            if (i + 1 < starImages.size()) co_await eng::WaitForSeconds{kWaveStep};
        }
        co_await eng::WaitForSeconds{kWaveHold};
        RateStar_ChangeColor();
    }
}

std::string RateUs::RatingText() const {
    std::string text = kRatingFormat;
    // Replaces only the first match, and leaves the text as it is when the hole is absent.
    auto fill = [&text](std::string_view hole, const std::string& value) {
        const size_t at = text.find(hole);
        if (at != std::string::npos) text.replace(at, hole.size(), value);
    };
    fill("{0}", std::to_string(level));
    fill("{1}", TrueFalse(isRateDone()));
    fill("{2}", std::to_string(starCount));
    return text;
}

void RateUs::BackMenu() {
    // Only the event depends on the service; the panel closes either way.
    if (FirebaseManager::IsInitialized()) {
        Platform::RemoteConfig().LogEvent(
            "Rating", {{std::string(RemoteConfigClient::kParameterValue), RatingText()}});
    }
    eng::Log::Info(">>> RateUs - backMenu");
    RateUs_ActiveMenu(false);
}

void RateUs::Menu_Close() {
    RateUs_ActiveMenu(false);
}

}  // namespace longbar
