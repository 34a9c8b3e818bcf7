#include "platform/Platform.h"

#include "platform/LocalVibrator.h"
#include "platform/ProgressionAnalytics.h"

namespace longbar {

namespace {

// With no client installed, events still reach the trace; nothing is stored.
class TraceOnlyAnalytics final : public ProgressionAnalytics {
  protected:
    void Send(ProgressionStatus, std::string_view) override {}
};

ProgressionAnalytics* gAnalytics = nullptr;
Vibrator* gVibrator = nullptr;

}  // namespace

ProgressionAnalytics& Platform::Analytics() {
    static TraceOnlyAnalytics fallback;
    return gAnalytics ? *gAnalytics : fallback;
}

void Platform::SetProgressionAnalytics(ProgressionAnalytics* client) {
    gAnalytics = client;
}

Vibrator& Platform::GetVibrator() {
    static LocalVibrator fallback;
    return gVibrator ? *gVibrator : fallback;
}

void Platform::SetVibrator(Vibrator* vibrator) {
    gVibrator = vibrator;
}

}  // namespace longbar
