#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Which input system serves an engine's static input calls.
struct InputSlot final : Extension {
    InputSystem* system = nullptr;
};
}  // namespace

InputSystem::InputSystem(Engine& engine, InputSource* source) : engine_(engine), source_(source) {
    engine_.AddSystem(this);
    InputSlot& slot = engine_.Ext<InputSlot>();
    previous_ = slot.system;
    slot.system = this;
}

InputSystem::~InputSystem() {
    engine_.RemoveSystem(this);
    InputSlot& slot = engine_.Ext<InputSlot>();
    if (slot.system == this) slot.system = previous_;
}

InputSystem* InputSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    const InputSlot* slot = engine ? engine->FindExt<InputSlot>() : nullptr;
    return slot ? slot->system : nullptr;
}

double InputSystem::InputClock() const {
    return engine_.Clock().time + pausedTime_;
}

void InputSystem::SampleInput() {
    // A paused frame does not advance the engine clock; count it here with
    // the length of the last running frame.
    if (engine_.Paused()) pausedTime_ += engine_.Clock().frameDeltaTime;

    wentDown_ = false;
    wentUp_ = false;
    for (unsigned char& k : keys_) k &= kHeld;
    if (source_) source_->Pump(*this, InputClock());
}

void InputSystem::FeedScreenSize(int width, int height) {
    if (width > 0) width_ = width;
    if (height > 0) height_ = height;
}

// A pointer a few screens off the edge is already far past anything a drag
// can mean; clamping there keeps wild input (a device glitch, a script's huge
// drag) from turning into infinities, and then NaN positions, downstream.
Vec2 InputSystem::Sane(Vec2 position) const {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    auto clamp = [](float v, float extent) {
        if (std::isnan(v)) return 0.0f;
        return std::clamp(v, -kSaneScreens * extent, (kSaneScreens + 1) * extent);
    };
    return {clamp(position.x, w), clamp(position.y, h)};
}

void InputSystem::FeedPointerDown(Vec2 position) {
    position = Sane(position);
    position_ = position;
    present_ = true;
    if (held_) return;
    held_ = true;
    wentDown_ = true;
    downPosition_ = position;
}

void InputSystem::FeedPointerMove(Vec2 position) {
    position_ = Sane(position);
    present_ = true;
}

void InputSystem::FeedPointerUp(Vec2 position) {
    position = Sane(position);
    position_ = position;
    present_ = true;
    if (!held_) return;
    held_ = false;
    wentUp_ = true;
    upPosition_ = position;
}

void InputSystem::FeedPointerLeave() {
    present_ = false;
}

void InputSystem::FeedKeyDown(Key key) {
    if (key == Key::None) return;
    unsigned char& k = keys_[Index(key)];
    if (!(k & kHeld)) k |= kHeld | kWentDown;
}

void InputSystem::FeedKeyUp(Key key) {
    unsigned char& k = keys_[Index(key)];
    if (k & kHeld) k = static_cast<unsigned char>((k & ~kHeld) | kWentUp);
}

bool InputSystem::Click(std::string_view path, std::string& error) {
    if (!clickHandler_) {
        error = "no UI is listening for clicks";
        return false;
    }
    return clickHandler_(path, error);
}

}  // namespace eng
