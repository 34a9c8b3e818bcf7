/*
 * Runs the panel that fills a character's portrait a step at a time and offers the character for a
 * rewarded ad once it is full. Opening it picks the next character the shop does not list as
 * owned, starts the fill animation and saves the new progress straight away. The animation then
 * either closes the panel or leaves it open for the ad button. Every way out ends in the UI
 * manager's move to the next level.
 */
#include "game/ui/CharacterPiggy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/SavedState.h"
#include "game/ui/RenderPack.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/UIManager.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

namespace {

constexpr float kFillWait = 0.2f;
constexpr float kShrinkWait = 1;

// Whole percent with at least two digits: 0 reads 00%.
void WritePercent(eng::Text& text, float value) {
    std::array<char, 16> digits{};
    // 0.05 reads 05% and 1 reads 100%.
    const int n = std::snprintf(digits.data(), digits.size(), "%02ld%%", std::lround(value * 100));
    text.text.assign(digits.data(), static_cast<size_t>(n));
}

// Adds the same step as the saved progress does, so the animation and the save agree on when a
// character is full.
bool Completes(float start) {
    return start + CharacterPiggy::ProgressRate >= 1;
}

}  // namespace

CharacterPiggy::CharacterPiggy() {
    Bind("ADbtn", &CharacterPiggy::ADbtn);
    Bind("ClosePanel", &CharacterPiggy::ClosePanel);
}

void CharacterPiggy::Visit(eng::FieldVisitor& v) {
    v.Field("CharactersOrderList", CharactersOrderList);
    v.Field("Char_img", Char_img);
    v.Field("CharFillBar", CharFillBar);
    v.Field("PercentText", PercentText);
    v.Field("HeadAnim", HeadAnim);
    v.Field("FillDuration", FillDuration);
}

void CharacterPiggy::Awake() {
    Anim = gameObject().GetComponent<eng::Animation>();
}

void CharacterPiggy::ActivatePanel() {
    // A repeated call would add the step to the saved percent a second time.
    if (opened_) return;
    opened_ = true;
    UIManager* ui = UIManager::Instance;
    const int count = static_cast<int>(CharactersOrderList.size());
    // The default of -1 tells an index that was never saved from a saved 0.
    const int saved = SavedState::Get(CURRENTCHARACTERINDEXKEY, -1);
    if (saved >= 0) {
        CharacterOrderIndex = saved;
    } else {
        CharacterOrderIndex = 0;
        SavedState::Set(CURRENTCHARACTERINDEXKEY, 0);
    }
    ShopMenu* shop = ShopMenu::Instance;
    // Passes over characters already owned. Without a shop nothing can be checked, so the saved
    // position is used as it is.
    while (CharacterOrderIndex < count) {
        CurrentCharacter = CharactersOrderList[static_cast<size_t>(CharacterOrderIndex)];
        if (!shop || !shop->HasCharacter(CurrentCharacter)) break;
        ++CharacterOrderIndex;
    }
    // Also taken when the list is empty. The saved percent is left untouched.
    if (CharacterOrderIndex >= count) {
        engine().GetTrace().Emit("piggy_skip", "order", CharacterOrderIndex);
        if (ui) ui->NextLevel();
        return;
    }
    if (ui) UIManager::SetPanel(ui->winPanel, false);
    UIManager::SetPanel(&gameObject(), true);
    if (shop) {
        const std::string portrait = shop->GetCharacterImg(CurrentCharacter);
        if (eng::Image* image = Char_img) image->sprite = portrait;
        if (eng::Image* image = CharFillBar) image->sprite = portrait;
    }
    const float start = SavedState::Get(CURRENTPERCENTKEY);
    ShowPercent(start);
    engine().GetTrace().Emit("piggy", "character", CurrentCharacter, "order", CharacterOrderIndex,
                             "start", start, "complete", Completes(start));
    StartCoroutine(FillCharacter(start));
    const float next = start + ProgressRate;
    // One commit: a completed character is never found with its percent not reset.
    eng::Prefs::Batch batch;
    // Saved while the bar is still filling, so leaving before the animation ends does not lose the
    // step.
    SavedState::Set(CURRENTPERCENTKEY, next);
    if (next >= 1) {
        // Moves on from the position found above, past any owned characters skipped. This happens
        // whether or not the ad is later watched, and any progress beyond 1 is dropped.
        SavedState::Set(CURRENTCHARACTERINDEXKEY, CharacterOrderIndex + 1);
        SavedState::Set(CURRENTPERCENTKEY, 0.0f);
    }
}

void CharacterPiggy::ShowPercent(float value) {
    if (eng::Text* text = PercentText) WritePercent(*text, value);
    if (eng::Image* fill = CharFillBar) fill->fillAmount = value;
}

// Works from the start value passed in, because the saved percent has already moved on, or back to
// 0, by the time this runs.
eng::Routine CharacterPiggy::FillCharacter(float StartValue) {
    co_await eng::WaitForSeconds{kFillWait};
    if (eng::Animation* head = HeadAnim) head->Play("Piggy_Expand");
    const float end = StartValue + ProgressRate;
    float time = 0;
    // With a duration of 0 the loop is skipped, so the division below never sees it.
    while (time < FillDuration) {
        // Capped so that the last step lands exactly on the end value.
        time = std::min(time + eng::Time::DeltaTime(), FillDuration);
        ShowPercent(StartValue + (end - StartValue) * (time / FillDuration));
        co_await eng::WaitForEndOfFrame{};
    }
    engine().GetTrace().Emit("piggy_fill", "percent", std::lround(end * 100));
    if (Completes(StartValue)) {
        RenderPack::Activate(RenderMode::Piggy);
        if (RenderPack* pack = RenderPack::Instance) {
            if (const ShopMenu* shop = ShopMenu::Instance) {
                pack->SetPiggyCharacter(shop->GetCharacterMesh(CurrentCharacter));
            }
        }
        if (eng::Animation* anim = Anim) anim->Play("Piggy_AdBtn");
        if (eng::Animation* head = HeadAnim) head->Play("Piggy_pop");
        // A full character keeps the panel open; ADbtn or ClosePanel takes it from here.
        co_return;
    }
    if (eng::Animation* head = HeadAnim) head->Play("Piggy_Shrink");
    co_await eng::WaitForSeconds{kShrinkWait};
    ClosePanel();
}

void CharacterPiggy::ADbtn() {
    // The ad finishes later, when the panel may be gone, so the callback holds a Ref and tests it
    // before use.
    eng::Ref<CharacterPiggy> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (CharacterPiggy* panel = self) panel->OnADFinished();
    });
}

void CharacterPiggy::OnADFinished() {
    engine().GetTrace().Emit("piggy_claim", "character", CurrentCharacter);
    // The purchase comes before closing, which starts the move to the next level.
    if (ShopMenu* shop = ShopMenu::Instance) shop->PurchaseIndex(CurrentCharacter);
    ClosePanel();
}

// Does not hide the panel itself; it only asks for the next level, and does nothing without a UI
// manager.
void CharacterPiggy::ClosePanel() {
    if (UIManager* ui = UIManager::Instance) ui->NextLevel();
}

}  // namespace longbar
