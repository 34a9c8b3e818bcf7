#pragma once
// The engine's input: the primary pointer (the mouse, or the first touch) and
// the keys, sampled once per frame in the input phase, before Update.
//
// Pointer positions are pixels with the origin at the bottom-left corner of
// the screen and y up, the convention of Camera's screen points. "Went down"
// and "went up" hold for exactly the frame in which the change was fed; both
// can hold in the same frame when a press and a release arrive together.
//
// The system adds itself to the engine when constructed and becomes the
// current one (read by the Input and Screen facades); it must be destroyed
// before its engine. Systems run in the order they were added, so add the
// InputSystem before anything that reads it in the input phase (UiSystem).

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"

namespace eng {

class InputSystem final : public System {
  public:
    // A press of the UI control at a path ("Canvas/Panel/Button"); false with
    // a message when there is nothing clickable there. Set by the UI.
    using ClickHandler = std::function<bool(std::string_view path, std::string& error)>;

    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    // Pointer positions are kept within this many screens around the screen.
    static constexpr float kSaneScreens = 4;

    explicit InputSystem(Engine& engine, InputSource* source = nullptr);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current engine's input system (the most recent live one made on it), or null.
    static InputSystem* Current();

    Engine& engine() const { return engine_; }
    // Not owned; null leaves the state as it is, with no new edges.
    void SetSource(InputSource* source) { source_ = source; }
    InputSource* Source() const { return source_; }

    void SampleInput() override;

    // ---- what game code reads ----------------------------------------------------
    const Vec2& PointerPosition() const { return position_; }
    // False until the first pointer event, and after a touch ends.
    bool PointerPresent() const { return present_; }
    bool PointerHeld() const { return held_; }
    bool PointerWentDown() const { return wentDown_; }
    bool PointerWentUp() const { return wentUp_; }
    // Where the last press and release of this frame happened; the UI hit
    // tests these so that a press and a release in one frame land apart.
    const Vec2& PointerDownPosition() const { return downPosition_; }
    const Vec2& PointerUpPosition() const { return upPosition_; }

    bool KeyHeld(Key key) const { return keys_[Index(key)] & kHeld; }
    bool KeyWentDown(Key key) const { return keys_[Index(key)] & kWentDown; }
    bool KeyWentUp(Key key) const { return keys_[Index(key)] & kWentUp; }

    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    Vec2 ScreenCenter() const { return {width_ * 0.5f, height_ * 0.5f}; }

    // Game time plus the time the app spent paused; the engine clock stops
    // while paused, and a script must still reach its "resume".
    double InputClock() const;

    // ---- what sources call, inside Pump ------------------------------------------
    void FeedScreenSize(int width, int height);
    void FeedPointerDown(Vec2 position);
    void FeedPointerMove(Vec2 position);
    void FeedPointerUp(Vec2 position);
    // The pointer is gone (a touch lifted, the mouse left the window): no
    // hover anywhere. A held button stays held until its release arrives.
    void FeedPointerLeave();
    void FeedKeyDown(Key key);
    void FeedKeyUp(Key key);

    // ---- UI clicks by path (the simulator's "click" event) -----------------------
    void SetClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }
    bool Click(std::string_view path, std::string& error);

  private:
    enum : unsigned char { kHeld = 1, kWentDown = 2, kWentUp = 4 };
    Vec2 Sane(Vec2 position) const;
    static size_t Index(Key key) {
        const auto i = static_cast<size_t>(key);
        return i < kKeyCount ? i : 0;
    }

    Engine& engine_;
    InputSource* source_;
    InputSystem* previous_ = nullptr;  // the one this replaced on the engine
    ClickHandler clickHandler_;

    Vec2 position_{0, 0};
    Vec2 downPosition_{0, 0};
    Vec2 upPosition_{0, 0};
    bool present_ = false;
    bool held_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
    std::array<unsigned char, kKeyCount> keys_{};
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    double pausedTime_ = 0;
};

}  // namespace eng
