#pragma once
// Routines: game logic that waits, written as C++20 coroutines.
//
//   Routine Blink() {
//       for (int i = 0; i < 3; ++i) {
//           Show(i % 2 == 0);
//           co_await WaitForSeconds{0.1f};
//       }
//   }
//   RoutineHandle h = StartCoroutine(Blink());
//
// A started routine runs at once up to its first wait. Waits:
//   co_await NextFrame{}           resumes in the next frame, after Update
//   co_await WaitForSeconds{s}     resumes after Update once s seconds of game time passed
//   co_await WaitForFixedUpdate{}  resumes at the next physics step, after FixedUpdate
//   co_await WaitForEndOfFrame{}   resumes at the end of this frame, after rendering
// A routine ends when its body returns, when it is stopped by handle, or when
// its behaviour's object is deactivated or destroyed (its scene unloaded).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, FixedUpdate, EndOfFrame };

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Game logic does not throw; a throwing routine is a programming error.
        void unhandled_exception() noexcept { std::terminate(); }

        std::suspend_always await_transform(NextFrame) noexcept {
            wait = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(WaitForSeconds w) noexcept {
            wait = WaitKind::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForFixedUpdate) noexcept {
            wait = WaitKind::FixedUpdate;
            return {};
        }
        std::suspend_always await_transform(WaitForEndOfFrame) noexcept {
            wait = WaitKind::EndOfFrame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names a started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace eng
