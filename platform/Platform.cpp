#include "platform/Platform.h"

#include "engine/core/Engine.h"
#include "platform/LocalVibrator.h"
#include "platform/OfflineRemoteConfig.h"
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
    RemoteConfigClient* remoteConfig = nullptr;
    TraceOnlyAnalytics fallbackAnalytics;
    OfflineRemoteConfig fallbackRemoteConfig;
    LocalVibrator fallbackVibrator;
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

RemoteConfigClient& Platform::RemoteConfig() {
    PlatformSlot& slot = Slot();
    return slot.remoteConfig ? *slot.remoteConfig : slot.fallbackRemoteConfig;
}

void Platform::SetRemoteConfig(RemoteConfigClient* client) {
    Slot().remoteConfig = client;
}

Vibrator& Platform::GetVibrator() {
    PlatformSlot& slot = Slot();
    return slot.vibrator ? *slot.vibrator : slot.fallbackVibrator;
}

void Platform::SetVibrator(Vibrator* vibrator) {
    Slot().vibrator = vibrator;
}

}  // namespace longbar
