/*
 * Builds a small tree of UI objects once and then only updates it. The constructor makes the whole
 * canvas with the banner and the card switched off, and Show copies each state it is given into
 * visibility, texts and the progress bar. No time is counted here: what the countdown reads comes
 * entirely from that state. Pressing the close control only calls the function handed to the
 * constructor, so the card stays up until Show receives a state with no card.
 */
#include "platform/LocalAdScreen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/LocalAdNetworks.h"

namespace longbar {

namespace {

// The size counts on top of the span between the anchors: a child anchored from {0, 0} to {1, 1}
// with size {0, 0} fills its parent, and one whose two anchors coincide has exactly the size
// given.
eng::GameObject* Child(eng::Engine& engine, eng::GameObject& parent, const char* name,
                       eng::Vec2 anchorMin, eng::Vec2 anchorMax, eng::Vec2 pivot,
                       eng::Vec2 sizeDelta, eng::Vec2 position) {
    eng::GameObject* object = engine.CreateGameObject(name, &parent.transform());
    auto* rect = object->AddComponent<eng::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->sizeDelta = sizeDelta;
    rect->anchoredPosition = position;
    return object;
}

// Gives back a label with its text still to be set by the caller. Raycasts are off so that a label
// lying over a control, as the one on the close button does, doesn't take the press meant for it.
eng::Text* Label(eng::Engine& engine, eng::GameObject& parent, const char* name,
                 eng::Vec2 anchorMin, eng::Vec2 anchorMax, eng::Vec2 size, eng::Vec2 position,
                 int fontSize, eng::Color color) {
    eng::GameObject* object =
        Child(engine, parent, name, anchorMin, anchorMax, {0.5f, 0.5f}, size, position);
    auto* text = object->AddComponent<eng::Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->raycastTarget = false;
    return text;
}

}  // namespace

LocalAdScreen::LocalAdScreen(eng::Engine& engine, std::function<void()> onClose) : engine_(engine) {
    eng::GameObject* root = engine.CreateGameObject("AdScreen");
    // The widget references are kept for the life of this object, so the tree under the root has
    // to outlive a scene load.
    engine.KeepAcrossLoads(*root);
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>()->sortingOrder = kSortingOrder;
    root_ = root;

    const eng::Vec2 full0{0, 0}, full1{1, 1}, mid{0.5f, 0.5f};
    eng::GameObject* banner =
        Child(engine, *root, "Banner", {0, 0}, {1, 0}, {0.5f, 0}, {0, 170}, {0, 0});
    banner->AddComponent<eng::Image>()->color = {0.96f, 0.96f, 0.93f, 1};
    eng::GameObject* badge =
        Child(engine, *banner, "Badge", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {70, 44}, {24, 0});
    auto* badgeImage = badge->AddComponent<eng::Image>();
    badgeImage->color = {0.98f, 0.72f, 0.1f, 1};
    badgeImage->rounded = 8;
    Label(engine, *badge, "Text", full0, full1, {0, 0}, {0, 0}, 28, {0.1f, 0.1f, 0.1f, 1})->text =
        "Ad";
    Label(engine, *banner, "Text", full0, full1, {-140, 0}, {40, 0}, 40, {0.15f, 0.15f, 0.2f, 1})
        ->text = "Test ad - your banner here";
    // Hidden until a state asks for it; Show compares against this flag before it switches
    // anything.
    banner->SetActive(false);
    banner_ = banner;

    eng::GameObject* card = Child(engine, *root, "Card", full0, full1, mid, {0, 0}, {0, 0});
    card->AddComponent<eng::Image>()->color = {0.06f, 0.07f, 0.12f, 0.97f};
    eng::GameObject* art = Child(engine, *card, "Art", mid, mid, mid, {760, 760}, {0, 120});
    auto* artImage = art->AddComponent<eng::Image>();
    artImage->color = {0.2f, 0.45f, 0.9f, 1};
    artImage->rounded = 48;
    artImage->raycastTarget = false;
    title_ = Label(engine, *art, "Title", full0, full1, {-80, 0}, {0, 0}, 72, {1, 1, 1, 1});
    countdown_ = Label(engine, *card, "Countdown", {0.5f, 0}, {0.5f, 0}, {900, 120}, {0, 420}, 60,
                       {1, 1, 1, 0.9f});
    eng::GameObject* track =
        Child(engine, *card, "Track", {0.5f, 0}, {0.5f, 0}, mid, {760, 24}, {0, 330});
    auto* trackImage = track->AddComponent<eng::Image>();
    trackImage->color = {1, 1, 1, 0.15f};
    trackImage->rounded = 12;
    trackImage->raycastTarget = false;
    eng::GameObject* bar = Child(engine, *track, "Progress", full0, full1, mid, {0, 0}, {0, 0});
    progress_ = bar->AddComponent<eng::Image>();
    progress_->color = {0.98f, 0.72f, 0.1f, 1};
    progress_->rounded = 12;
    // Stretched over the whole track; the part that is drawn is set through fillAmount, from 0 to
    // 1, and not by resizing the bar.
    progress_->type = eng::ImageType::Filled;
    progress_->fillMethod = eng::FillMethod::Horizontal;
    progress_->raycastTarget = false;
    eng::GameObject* close =
        Child(engine, *card, "Close", {1, 1}, {1, 1}, {1, 1}, {220, 110}, {-40, -60});
    auto* closeImage = close->AddComponent<eng::Image>();
    closeImage->color = {1, 1, 1, 0.18f};
    closeImage->rounded = 24;
    close_ = close->AddComponent<eng::Button>();
    closeLabel_ = Label(engine, *close, "Text", full0, full1, {0, 0}, {0, 0}, 44, {1, 1, 1, 1});
    closeLabel_->text = "Close";
    // The returned id is what the destructor needs to take this listener off again.
    listener_ = close_->AddListener(std::move(onClose));
    card->SetActive(false);
    card_ = card;
}

// The references are tested first because the engine may already have destroyed the objects. The
// listener comes off before the root is destroyed, so the callback can't run on behalf of a screen
// that is gone.
LocalAdScreen::~LocalAdScreen() {
    if (close_) close_->RemoveListener(listener_);
    if (root_) engine_.Destroy(root_.Get());
}

void LocalAdScreen::Show(const AdScreenState& state) {
    if (!root_) return;
    // Switched only on a change, as Show may be called every frame. The banner is handled ahead of
    // the early return below, so it comes and goes whether or not a card is up.
    if (banner_ && banner_->ActiveSelf() != state.banner) banner_->SetActive(state.banner);
    const bool card = state.card != AdScreenState::Card::None;
    if (card_ && card_->ActiveSelf() != card) card_->SetActive(card);
    if (!card || !title_ || !countdown_) return;
    // Rounded up, so the count reaches 0 only when nothing is left: 4.2 s shows as 5 and 0.3 s
    // still as 1.
    const int seconds = static_cast<int>(std::ceil(state.remaining));
    if (progress_) {
        // The share already played: with 2 s left of 5 the bar is filled to 0.6. A countdown with
        // no length shows a full bar instead of dividing by zero.
        progress_->fillAmount =
            state.duration > 0 ? static_cast<float>(1 - state.remaining / state.duration) : 1.0f;
    }
    // Written into the labels' own strings, with no text made on the way:
    // the card counts down every frame while the game is paused under it.
    char line[48];
    if (state.card == AdScreenState::Card::Rewarded) {
        title_->text.assign("Rewarded video");
        // The flag decides here and not the seconds, so the label promises a reward only once the
        // state says it was earned.
        if (state.rewardEarned) {
            countdown_->text.assign("Reward earned! Close to go on");
        } else {
            std::snprintf(line, sizeof line, "Reward in %d s", seconds);
            countdown_->text.assign(line);
        }
    } else {
        title_->text.assign("Advertisement");
        // An interstitial has no reward flag to go by, so the end is read from the rounded
        // seconds.
        if (seconds > 0) {
            std::snprintf(line, sizeof line, "Ad ends in %d s", seconds);
            countdown_->text.assign(line);
        } else {
            countdown_->text.assign("Ad over");
        }
    }
}

}  // namespace longbar
