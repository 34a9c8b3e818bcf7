#include "platform/Platform.h"

#include "engine/core/Engine.h"
#include "platform/LocalReachability.h"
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
    Reachability* reachability = nullptr;
    TraceOnlyAnalytics fallbackAnalytics;
    LocalVibrator fallbackVibrator;
    LocalReachability fallbackReachability;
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

Reachability& Platform::GetReachability() {
    PlatformSlot& slot = Slot();
    return slot.reachability ? *slot.reachability : slot.fallbackReachability;
}

void Platform::SetReachability(Reachability* reachability) {
    Slot().reachability = reachability;
}

}  // namespace longbar
