#include "platform/OfflineRemoteConfig.h"

namespace longbar {

void OfflineRemoteConfig::CheckAndFixDependenciesAsync(TaskContinuation then) {
    Note("remote_dependencies", {{"status", TaskStatusName(TaskStatus::Completed)}});
    if (then) then({TaskStatus::Completed, {}});
}

void OfflineRemoteConfig::FetchAsync(double, TaskContinuation then) {
    TaskOutcome outcome{TaskStatus::Faulted, "no network client on this build"};
    Note("remote_fetch", {{"status", TaskStatusName(outcome.status)}, {"error", outcome.error}});
    if (then) then(outcome);
}

}  // namespace longbar
