#include "game/ui/Haptics.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/ui/Setting.h"
#include "platform/Platform.h"
#include "platform/Vibrator.h"

namespace longbar {

namespace {
bool gThrottled = false;
double gLastThrottled = 0;
}  // namespace

void Haptics::Vibrate(int milliseconds) {
    if (!Setting::IsVibrating) return;
    Platform::GetVibrator().Vibrate(milliseconds);
}

void Haptics::VibrateThrottled(int milliseconds, int amplitude) {
    if (!Setting::IsVibrating) return;
    const double now = eng::Time::Now();
    // A clock that went back (a new engine) also releases the throttle.
    if (gThrottled && now >= gLastThrottled && now - gLastThrottled < kThrottleSeconds) return;
    gThrottled = true;
    gLastThrottled = now;
    Platform::GetVibrator().Vibrate(milliseconds, std::max(1, amplitude));
}

void Haptics::ResetThrottle() {
    gThrottled = false;
}

}  // namespace longbar
