// The haptic pulses: the vibration switch, and the throttle on the engine's
// own clock.

#include <gtest/gtest.h>

#include <vector>

#include "game/ui/Haptics.h"
#include "game/ui/Setting.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

using Pulse = ScriptedVibrator::Pulse;

TEST(Haptics, PulsesObeyTheSwitchAndTheThrottle) {
    testing::RunnerHarness h;
    Haptics::VibrateThrottled(20, 0);
    Haptics::VibrateThrottled(20, 1);  // same instant: dropped
    h.Frames(3);                       // 0.05 s later: still dropped
    Haptics::VibrateThrottled(20, 1);
    h.Frames(4);  // 0.117 s after the first
    Haptics::VibrateThrottled(20, 5);
    Haptics::Vibrate(80);
    Setting::IsVibrating = false;
    Haptics::Vibrate(80);
    h.Frames(10);
    Haptics::VibrateThrottled(20, 1);
    Setting::IsVibrating = true;
    EXPECT_EQ(h.vibrator.Pulses(), (std::vector<Pulse>{{20, 1}, {20, 5}, {80, 0}}));
}

// Each engine throttles on its own clock: a pulse in one engine does not
// silence the first pulse of another, even at the same game time.
TEST(Haptics, EachEngineHasItsOwnThrottle) {
    testing::RunnerHarness first;
    Haptics::VibrateThrottled(20, 1);
    {
        testing::RunnerHarness second;
        Haptics::VibrateThrottled(20, 2);
        Haptics::VibrateThrottled(20, 3);  // its own throttle holds
        EXPECT_EQ(second.vibrator.Pulses(), (std::vector<Pulse>{{20, 2}}));
    }
    Platform::SetVibrator(&first.vibrator);
    Haptics::VibrateThrottled(20, 4);  // the first engine's throttle still holds
    EXPECT_EQ(first.vibrator.Pulses(), (std::vector<Pulse>{{20, 1}}));
}

}  // namespace
}  // namespace longbar
