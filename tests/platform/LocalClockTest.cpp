// The local clock: reading a local wall time, writing one with its offset,
// and a fixed clock that runs with game time. Runs in Europe/Berlin.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "platform/LocalClock.h"
#include "platform/Platform.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

// Each good text goes through ParseLocal and back through FormatLocal, so the offset must come
// from the zone rules for that date: +01:00 in December, +02:00 in July. In the skipped hour,
// 02:30 at +01:00 is 01:30 UTC, which is written as 03:30+02:00.
TEST(LocalClock, ParsesLocalWallTimesAndRefusesTheRest) {
    const std::vector<std::pair<const char*, const char*>> good = {
        {"2026-12-23T14:37:05", "2026-12-23T14:37:05+01:00"},
        {"2026-07-01T00:00:00", "2026-07-01T00:00:00+02:00"},
        {"2028-02-29T23:59:59", "2028-02-29T23:59:59+01:00"},
        // Skipped by the spring change: read with the winter offset.
        {"2026-03-29T02:30:00", "2026-03-29T03:30:00+02:00"},
    };
    for (const auto& [text, written] : good) {
        WallTime t;
        ASSERT_TRUE(ParseLocal(text, t)) << text;
        EXPECT_EQ(FormatLocal(t), written) << text;
    }
    // The refusals cover shape and range. 29 February fails in 2026 but passes above for the leap
    // year 2028. The last two texts are 19 characters long like a good one, so a length check
    // alone would let them through.
    const std::vector<const char*> bad = {
        "",
        "2026-12-23",
        "2026-12-23 14:37:05",
        "2026-12-23T14:37",
        "2026-12-23T14:37:05Z",
        "2026-13-01T00:00:00",
        "2026-02-29T00:00:00",
        "2026-04-31T00:00:00",
        "2026-00-10T00:00:00",
        "2026-12-23T24:00:00",
        "2026-12-23T14:60:00",
        "2026-12-23T14:37:60",
        "2026-12-+3T14:37:05",
        "twenty-six-years-ok",
    };
    for (const char* text : bad) {
        WallTime t;
        EXPECT_FALSE(ParseLocal(text, t)) << text;
    }
}

TEST(LocalClock, FieldsPastTheirRangeCarryOverThroughTheCalendar) {
    // Adding 24 to the hour means the same wall time on the next day, not 24 elapsed hours: from
    // 28 March 20:00 to 29 March 20:00 only 23 hours pass, and in October 25 do.
    const std::vector<std::pair<LocalDateTime, const char*>> cases = {
        {{2026, 12, 32, 20, 0, 0}, "2027-01-01T20:00:00+01:00"},
        {{2026, 2, 28, 20 + 24, 5, 0}, "2026-03-01T20:05:00+01:00"},
        {{2026, 3, 28, 20 + 24, 0, 0}, "2026-03-29T20:00:00+02:00"},
        {{2026, 10, 24, 20 + 24, 0, 0}, "2026-10-25T20:00:00+01:00"},
    };
    for (const auto& [local, written] : cases) EXPECT_EQ(FormatLocal(FromLocal(local)), written);
}

TEST(LocalClock, GameTimeClockRunsWithTheEngineFromItsStart) {
    eng::Engine engine{eng::test::QuietConfig()};
    // Engine time has already moved when the clock is built, so Now() equals start below only if
    // the clock counts from its own construction.
    engine.Frame(0.25);
    WallTime start;
    ASSERT_TRUE(ParseLocal("2026-12-31T23:59:59", start));
    GameTimeClock clock(engine, start);
    Platform::SetClock(&clock);
    EXPECT_EQ(Platform::Clock().Now(), start);
    for (int i = 0; i < 4; ++i) engine.Frame(0.25);
    EXPECT_EQ(FormatLocal(Platform::Clock().Now()), "2027-01-01T00:00:00+01:00");
    engine.SetPaused(true);
    engine.Frame(0.25);
    EXPECT_EQ(Platform::Clock().Now(), start + std::chrono::seconds(1))
        << "game time stands while the game is paused";
    // The clock is a local object, so Platform must drop its address before the test returns.
    Platform::SetClock(nullptr);
}

}  // namespace
}  // namespace longbar
