#pragma once
// The rate-us dialog, shown over the win panel when the win flow asks and
// the rule says it is time: until the player has rated, after every win at
// levels 1 to 10, at even levels up to 20 and at every third level after.
// A star press rates at once (the store page opens and "isRateDone" turns
// true for good); submit rates with the stars chosen or prompts for them;
// back sends the "Rating" analytics event; the close control, brought up
// 3 s after the dialog first shows, closes without one. Every closing path
// invokes CloseCallBack once, so the win flow goes on however it closed.
//
// Trace: "rate_check" {level, done, offered}; "rate_stars" {count};
// "rate_done" {stars}; "rate_prompt"; the dialog's "panel" switches; the
// store request's "store_open".

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class RateUs : public eng::Behaviour {
    LB_COMPONENT(RateUs)

  public:
    enum class StarBtnEnum { Enter = 0, Exit = 1, Click = 2, Down = 3 };

    static constexpr BoolKey RateDoneKey = prefkeys::kIsRateDone;
    // The analytics event's text: level, rated, stars.
    static constexpr const char* kRatingFormat = "level:{0}_done:{1}_rate:{2}";

    std::vector<eng::Ref<eng::Image>> starImages;
    eng::Color color_selectd{1, 235.0f / 255, 4.0f / 255, 1};
    eng::Color color_notSelcted{0.5f, 0.5f, 0.5f, 1};
    eng::Ref<eng::Animation> CloseAnim;

    int starCount = 0;
    int level = 0;
    std::function<void()> CloseCallBack;

    RateUs();
    void Visit(eng::FieldVisitor& v) override;
    void Start() override;

    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    static bool isRateDone();

    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    bool RateUs_IsRateTime(int currentLevel);
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    bool RateUs_Availability(int currentLevel, bool isPlayerClick);
    void SetCallback(std::function<void()> callback) { CloseCallBack = std::move(callback); }
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    void RateUs_ActiveMenu(bool isActive);
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    void RateStar_Click(StarBtnEnum condition, int starNum);
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    void RateStar_ChangeColor();

    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    void Btn_Submit();
    void BackMenu();
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    void Menu_Close();
    void Rate();
    void Rated();

    // The analytics text for the dialog's state now.
    std::string RatingText() const;

  private:
    void ShowClose();
    eng::Routine ColourWave();

    eng::RoutineHandle wave_;
};

}  // namespace longbar
