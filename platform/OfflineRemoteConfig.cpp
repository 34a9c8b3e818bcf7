/*
 * Finishes both remote-config steps before returning: the outcome is noted first, then handed to
 * the continuation on the same thread. A fetched document is only stored and takes effect once
 * ActivateFetched is called.
 */
#include "platform/OfflineRemoteConfig.h"

#include <fstream>
#include <sstream>

namespace longbar {

namespace {
constexpr std::string_view kFileScheme = "file://";
}

void OfflineRemoteConfig::CheckAndFixDependenciesAsync(TaskContinuation then) {
    Note("remote_dependencies", {{"status", TaskStatusName(TaskStatus::Completed)}});
    if (then) then({TaskStatus::Completed, {}});
}

void OfflineRemoteConfig::FetchAsync(double, TaskContinuation then) {
    const TaskOutcome outcome = Fetch();
    nlohmann::json fields = {{"status", TaskStatusName(outcome.status)}};
    if (!outcome.error.empty()) fields["error"] = outcome.error;
    Note("remote_fetch", std::move(fields));
    if (then) then(outcome);
}

TaskOutcome OfflineRemoteConfig::Fetch() {
    if (url_.rfind(kFileScheme, 0) != 0) {
        return {TaskStatus::Faulted,
                url_.empty() ? "no remote configuration URL" : "no network client on this build"};
    }
    std::ifstream in(url_.substr(kFileScheme.size()), std::ios::binary);
    if (!in) return {TaskStatus::Faulted, "cannot read " + url_};
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a parse error yields a discarded value, which is not an object
    // either, so broken JSON and a valid array such as [1] end in the same fault.
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (!document.is_object()) {
        return {TaskStatus::Faulted, "the remote document is not a JSON object"};
    }
    StoreFetched(std::move(document));
    return {};
}

}  // namespace longbar
