#include "app/sim/HumanBot.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputSystem.h"

namespace longbar::sim {

namespace {
// The window the jitter is measured in: the desktop's default width.
constexpr float kReferenceWidth = 540;
// Keeps the bot's stream apart from the game's for the same seed.
constexpr uint64_t kStreamSalt = 0x6a09e667f3bcc909ull;
}  // namespace

HumanBot::HumanBot(eng::Engine& engine, uint64_t seed, double frameTime, HumanTraits traits)
    : pilot_(engine), traits_(traits), state_(seed ^ kStreamSalt), frameTime_(frameTime) {
    pilot_.SetHand(this);
    // The autopilot must not take the runner as settled while the hand is
    // still carrying out its last drags.
    pilot_.SetSettleFrames(4 + static_cast<int>(std::ceil(traits_.reactionMax / frameTime_)));
}

double HumanBot::Uniform() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double HumanBot::Wobble() {
    // The sum of four uniforms, centred and scaled to a unit spread.
    return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0) * std::sqrt(3.0);
}

void HumanBot::Pump(eng::InputSystem& system, double now) {
    now_ = now;
    if (now >= mistakeUntil_ && Uniform() < traits_.mistakesPerSecond * frameTime_) {
        mistakeUntil_ = now + Between(traits_.mistakeMin, traits_.mistakeMax);
    }
    pilot_.PreferOtherWay(now < mistakeUntil_);
    pilot_.Pump(system, now);
    while (!pending_.empty() && pending_.front().due <= now) {
        const Pending next = pending_.front();
        pending_.pop_front();
        Deliver(system, next);
    }
}

void HumanBot::Feed(eng::InputSystem&, Gesture gesture, eng::Vec2 position) {
    // Each stroke has its own delay; gestures leave in the order they were
    // made, so a press never overtakes the release before it.
    if (gesture == Gesture::Down) reaction_ = Between(traits_.reactionMin, traits_.reactionMax);
    lastDue_ = std::max(lastDue_, now_ + reaction_);
    pending_.push_back({lastDue_, gesture, position});
}

void HumanBot::Deliver(eng::InputSystem& system, const Pending& pending) {
    const float width = static_cast<float>(system.ScreenWidth());
    const float jitter = traits_.jitterPixels * width / kReferenceWidth;
    switch (pending.gesture) {
        case Gesture::Down:
            strokeGain_ = 1 + traits_.dragGainError * static_cast<float>(Between(-1, 1));
            offset_ = eng::Vec2(jitter * static_cast<float>(Wobble()),
                                jitter * static_cast<float>(Wobble()));
            break;
        case Gesture::Move:
            offset_.x += (pending.position.x - plannedAt_.x) * (strokeGain_ - 1) +
                         jitter * static_cast<float>(Wobble());
            break;
        case Gesture::Up:
            break;
    }
    plannedAt_ = pending.position;
    const eng::Vec2 at(std::clamp(pending.position.x + offset_.x, 0.0f, width),
                       pending.position.y + offset_.y);
    switch (pending.gesture) {
        case Gesture::Down:
            system.FeedPointerDown(at);
            break;
        case Gesture::Move:
            system.FeedPointerMove(at);
            break;
        case Gesture::Up:
            system.FeedPointerUp(at);
            break;
    }
}

}  // namespace longbar::sim
