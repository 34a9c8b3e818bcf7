#pragma once
// The device's local clock: the one way the game reads the date and the time
// of day (game time stays on the engine's clock). Platform::Clock() hands out
// the installed clock; the app installs the device's own, and tests and
// `longbar-sim --clock` install one that starts at a fixed moment.
//
// Calendar work happens on local dates and wall times, in the process's time
// zone (TZ), never by adding hours to a moment: "tomorrow at 20:00" stays at
// 20:00 across a daylight-saving change, a month end and a year end.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {
class Engine;
}

namespace longbar {

using WallTime = std::chrono::system_clock::time_point;

class LocalClock {
  public:
    virtual ~LocalClock() = default;
    virtual WallTime Now() = 0;
};

// The machine's own clock.
class DeviceClock final : public LocalClock {
  public:
    WallTime Now() override { return std::chrono::system_clock::now(); }
};

// Starts at `start` and runs with the engine's game time from the moment it
// is made, so a fixed-step run sees the same "now" on every machine.
class GameTimeClock final : public LocalClock {
  public:
    GameTimeClock(const eng::Engine& engine, WallTime start);
    WallTime Now() override;

  private:
    const eng::Engine& engine_;
    WallTime start_;
    double gameTimeAtStart_;
};

// A wall time in the local calendar. Month and day count from 1.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// The local wall time of a moment, to the whole second.
LocalDateTime ToLocal(WallTime moment);
// The moment of a local wall time. Fields past their range carry over through
// the calendar (day 32 is in the next month, hour 25 on the next day); a wall
// time that a spring-forward change skips is read with the offset in force
// before it, so it lands that far past the gap (02:30 becomes 03:30).
WallTime FromLocal(const LocalDateTime& local);
// "2026-12-23T20:14:05+01:00": the local wall time with its offset from UTC.
std::string FormatLocal(WallTime moment);
// The same text in `out`, for callers that write it where nothing may
// allocate; its length.
constexpr size_t kFormatLocalSize = 32;
size_t FormatLocal(WallTime moment, char (&out)[kFormatLocalSize]);
// Reads "YYYY-MM-DDTHH:MM:SS" as a local wall time; false for anything else,
// or a date that is not in the calendar.
bool ParseLocal(std::string_view text, WallTime& out);

}  // namespace longbar
