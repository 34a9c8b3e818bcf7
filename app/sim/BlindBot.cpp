#include "app/sim/BlindBot.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputSystem.h"

namespace longbar::sim {

namespace {
// Keeps the bot's stream apart from the game's and the noisy player's.
constexpr uint64_t kStreamSalt = 0xbb67ae8584caa73bull;
// How long a random drag holds its lane before the next pick.
constexpr double kHoldMin = 0.2;
constexpr double kHoldMax = 1.2;
// The finger's speed towards a picked lane, in screen widths a frame.
constexpr float kSweepPerFrame = 0.03f;
}  // namespace

BlindBot::BlindBot(eng::Engine& engine, Style style, uint64_t seed)
    : pilot_(engine), style_(style), state_(seed ^ kStreamSalt) {
    pilot_.SetHand(this);
}

double BlindBot::Uniform() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void BlindBot::Feed(eng::InputSystem& system, Gesture gesture, eng::Vec2 position) {
    // Only the start tap gets through: the autopilot's steering is not ours.
    if (pilot_.Tapped()) return;
    switch (gesture) {
        case Gesture::Down:
            system.FeedPointerDown(position);
            break;
        case Gesture::Move:
            system.FeedPointerMove(position);
            break;
        case Gesture::Up:
            system.FeedPointerUp(position);
            break;
    }
}

void BlindBot::Pump(eng::InputSystem& system, double now) {
    if (!pilot_.Tapped()) {
        pilot_.Pump(system, now);
        return;
    }
    if (style_ == Style::RandomDrag) Drag(system, now);
}

void BlindBot::Drag(eng::InputSystem& system, double now) {
    const float width = static_cast<float>(system.ScreenWidth());
    if (!pressed_) {
        pointer_ = system.ScreenCenter();
        targetX_ = pointer_.x / width;
        system.FeedPointerDown(pointer_);
        pressed_ = true;
        nextPick_ = now + kHoldMin + (kHoldMax - kHoldMin) * Uniform();
        return;
    }
    if (now >= nextPick_) {
        // Anywhere but the screen's very edges: that spans the road.
        targetX_ = static_cast<float>(0.05 + 0.9 * Uniform());
        nextPick_ = now + kHoldMin + (kHoldMax - kHoldMin) * Uniform();
    }
    const float at = pointer_.x / width;
    const float step = std::clamp(targetX_ - at, -kSweepPerFrame, kSweepPerFrame);
    if (std::abs(step) < 1e-4f) return;
    pointer_.x = (at + step) * width;
    system.FeedPointerMove(pointer_);
}

}  // namespace longbar::sim
