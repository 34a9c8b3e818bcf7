#pragma once
// The remote value manager: at creation it brings up the remote-config and
// analytics client and runs the start-up sequence, in this fixed order:
//
//   1 creation (main)        become Instance; start the dependency check
//   2 check done (worker)    an exception ends the run's sequence silently;
//                            else switch analytics on and enqueue 3
//   3 defaults (main)        register each asset's default (first asset of a
//                            key wins), set firebaseInitialized, fetch with
//                            cache expiration 0
//   4 fetch done (worker)    an exception ends it silently; completed:
//                            activate; completed or cancelled: enqueue 5
//   5 refresh (main)         UpdateRemoteData on every asset, in order
//
// The workers only enqueue; the main thread drains the queue each frame. The
// queue lives as long as the manager's object, and a step handed to it after
// that is never run: the continuations hold the queue, not the manager.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "services/remote/RemoteDataAsset.h"

namespace longbar {

class FirebaseManager final : public eng::Behaviour {
    LB_COMPONENT(FirebaseManager)

  public:
    static inline eng::Ref<FirebaseManager> Instance;

    // Authored: the values to register and refresh, in this order; empty
    // entries are skipped.
    std::vector<eng::AssetRef<RemoteDataAsset>> remoteDatas;
    // Set on the main thread once the defaults are with the client.
    bool firebaseInitialized = false;

    // A live manager whose defaults are registered.
    static bool IsInitialized();

    // Any thread.
    void EnqueueAction(std::function<void()> action);
    bool QueueHasElements() const;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

  private:
    struct ActionQueue {
        mutable std::mutex lock;
        std::deque<std::function<void()>> actions;
        void Enqueue(std::function<void()> action);
        bool HasElements() const;
        std::function<void()> Dequeue();
    };

    void RegisterDefaults();
    void RefreshCache();

    // NOLINTNEXTLINE(readability-identifier-naming): the design's name for the queue
    std::shared_ptr<ActionQueue> _actionQueue = std::make_shared<ActionQueue>();
};

}  // namespace longbar
