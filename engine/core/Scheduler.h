#pragma once
// Calls by name and routines, owned by the engine. In steady state neither
// allocates: queues are reused vectors and names are interned.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class Behaviour;

class Scheduler {
  public:
    // `clock` is the game time that waits are measured against.
    explicit Scheduler(const double* clock);
    ~Scheduler();

    // Calls by name. `repeat` > 0 makes the call come back every `repeat` seconds.
    void Invoke(Behaviour& owner, Name method, double due, double repeat);
    void CancelInvoke(const Behaviour& owner, Name method);  // empty name: all of owner's
    bool IsInvoking(const Behaviour& owner, Name method) const;

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;

    // Frame phases, called by Engine.
    void RunFixedUpdateRoutines();
    void RunDueInvokes(double now);
    void RunFrameRoutines(double now);  // next-frame and seconds waits
    void RunEndOfFrameRoutines();
    void Sweep();  // frees ended routines and cancelled calls

    // Everything owned by behaviours that are being destroyed.
    void ForgetOwner(const Behaviour& owner);

    size_t LiveRoutineCount() const;
    size_t PendingInvokeCount() const;

  private:
    struct RoutineState;
    struct PendingInvoke {
        Behaviour* owner;
        Name method;
        double due;
        double repeat;
        uint64_t seq;
        bool dead;
    };

    void Resume(RoutineState* state);
    void Enqueue(RoutineState* state);
    void RunQueue(std::vector<RoutineState*>& queue, double now, bool secondsQueue);

    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<std::unique_ptr<RoutineState>> spare_;  // finished, kept for the next start
    std::vector<RoutineState*> nextFrame_, seconds_, fixedUpdate_, endOfFrame_;
    std::vector<RoutineState*> processing_;
    std::vector<PendingInvoke> invokes_;
    std::vector<size_t> dueScratch_;
    uint64_t nextRoutineId_ = 0;
    uint64_t nextInvokeSeq_ = 0;
    const double* clock_;
    bool deadRoutines_ = false;
    bool deadInvokes_ = false;
};

}  // namespace eng
