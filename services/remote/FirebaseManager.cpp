#include "services/remote/FirebaseManager.h"

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Platform.h"
#include "platform/RemoteConfigClient.h"

namespace longbar {

void FirebaseManager::ActionQueue::Enqueue(std::function<void()> action) {
    std::lock_guard guard(lock);
    actions.push_back(std::move(action));
}

bool FirebaseManager::ActionQueue::HasElements() const {
    std::lock_guard guard(lock);
    return !actions.empty();
}

std::function<void()> FirebaseManager::ActionQueue::Dequeue() {
    std::lock_guard guard(lock);
    if (actions.empty()) return {};
    std::function<void()> head = std::move(actions.front());
    actions.pop_front();
    return head;
}

bool FirebaseManager::IsInitialized() {
    FirebaseManager* manager = Instance;
    return manager && manager->firebaseInitialized;
}

void FirebaseManager::EnqueueAction(std::function<void()> action) {
    _actionQueue->Enqueue(std::move(action));
}

bool FirebaseManager::QueueHasElements() const {
    return _actionQueue->HasElements();
}

void FirebaseManager::Visit(eng::FieldVisitor& v) {
    v.Field("remoteDatas", remoteDatas);
}

void FirebaseManager::Awake() {
    Instance = this;
    RemoteConfigClient& client = Platform::RemoteConfig();
    // Runs on the client's worker: it may call the client and hand work to
    // the queue, nothing else. `this` is only carried into the action, which
    // runs on the main thread from this manager's own queue.
    client.CheckAndFixDependenciesAsync(
        [queue = _actionQueue, &client, self = this](const TaskOutcome& outcome) {
            if (outcome.status == TaskStatus::Faulted) return;
            client.SetAnalyticsCollectionEnabled(true);
            queue->Enqueue([self] { self->RegisterDefaults(); });
        });
}

void FirebaseManager::RegisterDefaults() {
    std::map<std::string, nlohmann::json> defaults;
    for (const eng::AssetRef<RemoteDataAsset>& data : remoteDatas) {
        if (!data) continue;
        nlohmann::json value = data->DefaultValue();
        if (value.is_null()) continue;
        // emplace keeps the first asset's default for a key named twice.
        defaults.emplace(data->remoteKey, std::move(value));
    }
    RemoteConfigClient& client = Platform::RemoteConfig();
    client.SetDefaults(defaults);
    firebaseInitialized = true;
    client.FetchAsync(0, [queue = _actionQueue, &client, self = this](const TaskOutcome& outcome) {
        if (outcome.status == TaskStatus::Faulted) return;
        if (outcome.status == TaskStatus::Completed) client.ActivateFetched();
        queue->Enqueue([self] { self->RefreshCache(); });
    });
}

void FirebaseManager::RefreshCache() {
    for (const eng::AssetRef<RemoteDataAsset>& data : remoteDatas) {
        if (data) data->UpdateRemoteData();
    }
}

void FirebaseManager::Update() {
    // Never run under the lock: an action may enqueue another, which then
    // runs in this same frame.
    while (QueueHasElements()) {
        if (std::function<void()> action = _actionQueue->Dequeue()) action();
    }
}

}  // namespace longbar
