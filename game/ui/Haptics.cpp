/*
 * Sends pulses to the platform vibrator when the setting allows them. Throttled pulses also pass a
 * time check against the last one sent, stored on the engine.
 */
#include "game/ui/Haptics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/ui/Setting.h"
#include "platform/Platform.h"
#include "platform/Vibrator.h"

namespace longbar {

namespace {

// When the engine's last throttled pulse went out.
struct HapticsThrottle final : eng::Extension {
    // Lets the first pulse through even when the clock still reads under 0.1 s.
    bool pulsed = false;
    double lastPulse = 0;
};

}  // namespace

void Haptics::Vibrate(int milliseconds) {
    if (!Setting::IsVibrating()) return;
    Platform::GetVibrator().Vibrate(milliseconds);
}

void Haptics::Prepare(eng::Engine& engine) {
    engine.Ext<HapticsThrottle>();
}

void Haptics::VibrateThrottled(int milliseconds, int amplitude) {
    if (!Setting::IsVibrating()) return;
    eng::Engine& engine = eng::Engine::Current();
    HapticsThrottle& throttle = engine.Ext<HapticsThrottle>();
    const double now = engine.Clock().time;
    // A dropped pulse leaves lastPulse alone: of pulses at 0, 0.06 and 0.12 s, the first and third
    // go out.
    if (throttle.pulsed && now - throttle.lastPulse < kThrottleSeconds) return;
    throttle.pulsed = true;
    throttle.lastPulse = now;
    Platform::GetVibrator().Vibrate(milliseconds, std::max(1, amplitude));
}

}  // namespace longbar
