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
    Setting::SetVibrating(false);
    Haptics::Vibrate(80);
    h.Frames(10);
    Haptics::VibrateThrottled(20, 1);
    EXPECT_EQ(h.vibrator.Pulses(), (std::vector<Pulse>{{20, 1}, {20, 5}, {80, 0}}));
}

// Each engine has its own switch and throttles on its own clock: a pulse in
// one engine does not silence the first pulse of another, even at the same
// game time, and switching one off leaves the other on.
TEST(Haptics, EachEngineHasItsOwnSwitchAndThrottle) {
    testing::RunnerHarness first;
    Haptics::VibrateThrottled(20, 1);
    {
        testing::RunnerHarness second;
        Haptics::VibrateThrottled(20, 2);
        Haptics::VibrateThrottled(20, 3);  // its own throttle holds
        Setting::SetVibrating(false);
        Haptics::Vibrate(50);
        EXPECT_EQ(second.vibrator.Pulses(), (std::vector<Pulse>{{20, 2}}));
    }
    Platform::SetVibrator(&first.vibrator);
    Haptics::VibrateThrottled(20, 4);  // the first engine's throttle still holds
    Haptics::Vibrate(60);              // and its switch is still on
    EXPECT_EQ(first.vibrator.Pulses(), (std::vector<Pulse>{{20, 1}, {60, 0}}));
}

}  // namespace
}  // namespace longbar
