#include "platform/Platform.h"

#include "engine/core/Engine.h"
#include "platform/LocalClock.h"
#include "platform/LocalNotificationClient.h"
#include "platform/LocalVibrator.h"
#include "platform/ProgressionAnalytics.h"

namespace longbar {

namespace {

// With no client installed, events still reach the trace; nothing is stored.
class TraceOnlyAnalytics final : public ProgressionAnalytics {
  protected:
    void Send(ProgressionStatus, std::string_view) override {}
};

// The clients an engine's game code talks to: the installed ones, or local
// defaults of that engine's own.
struct PlatformSlot final : eng::Extension {
    ProgressionAnalytics* analytics = nullptr;
    Vibrator* vibrator = nullptr;
    NotificationClient* notifications = nullptr;
    LocalClock* clock = nullptr;
    TraceOnlyAnalytics fallbackAnalytics;
    LocalVibrator fallbackVibrator;
    LocalNotificationClient fallbackNotifications;
    DeviceClock fallbackClock;
};

PlatformSlot& Slot() {
    return eng::Engine::Current().Ext<PlatformSlot>();
}

}  // namespace

ProgressionAnalytics& Platform::Analytics() {
    PlatformSlot& slot = Slot();
    return slot.analytics ? *slot.analytics : slot.fallbackAnalytics;
}

void Platform::SetProgressionAnalytics(ProgressionAnalytics* client) {
    Slot().analytics = client;
}

Vibrator& Platform::GetVibrator() {
    PlatformSlot& slot = Slot();
    return slot.vibrator ? *slot.vibrator : slot.fallbackVibrator;
}

void Platform::SetVibrator(Vibrator* vibrator) {
    Slot().vibrator = vibrator;
}

NotificationClient& Platform::Notifications() {
    PlatformSlot& slot = Slot();
    return slot.notifications ? *slot.notifications : slot.fallbackNotifications;
}

void Platform::SetNotificationClient(NotificationClient* client) {
    Slot().notifications = client;
}

LocalClock& Platform::Clock() {
    PlatformSlot& slot = Slot();
    return slot.clock ? *slot.clock : slot.fallbackClock;
}

void Platform::SetClock(LocalClock* clock) {
    Slot().clock = clock;
}

}  // namespace longbar
