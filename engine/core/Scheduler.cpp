#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"

namespace eng {

namespace {
// Delays are authored as floats (0.1f is a hair above 0.1) while game time
// sums frame times; a microsecond of slack lets "after 0.1 s" mean the frame
// at 0.1 s rather than the one after it.
constexpr double kDueSlack = 1e-6;
}  // namespace

struct Scheduler::RoutineState {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    uint64_t id = 0;
    double until = 0;
    bool dead = false;
    bool running = false;
};

Scheduler::Scheduler(const double* clock) : clock_(clock) {
    for (auto* q : {&nextFrame_, &seconds_, &fixedUpdate_, &endOfFrame_, &processing_}) {
        q->reserve(64);
    }
    // Play starts and ends routines and calls by name all the time; with room
    // and states made here and finished states kept for the next start, it
    // does so without touching the heap, also the first time a level starts
    // many at once (every tile of the finish flashing).
    routines_.reserve(64);
    spare_.reserve(64);
    while (spare_.size() < 64) spare_.push_back(std::make_unique<RoutineState>());
    invokes_.reserve(64);
    dueScratch_.reserve(64);
}

Scheduler::~Scheduler() {
    for (auto& r : routines_) {
        if (r->handle) r->handle.destroy();
    }
}

// ---- calls by name ---------------------------------------------------------

void Scheduler::Invoke(Behaviour& owner, Name method, double due, double repeat) {
    invokes_.push_back({&owner, method, due, repeat, nextInvokeSeq_++, false});
}

void Scheduler::CancelInvoke(const Behaviour& owner, Name method) {
    for (auto& inv : invokes_) {
        if (!inv.dead && inv.owner == &owner && (method.Empty() || inv.method == method)) {
            inv.dead = true;
            deadInvokes_ = true;
        }
    }
}

bool Scheduler::IsInvoking(const Behaviour& owner, Name method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& inv) {
        return !inv.dead && inv.owner == &owner && (method.Empty() || inv.method == method);
    });
}

void Scheduler::RunDueInvokes(double now) {
    dueScratch_.clear();
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (!invokes_[i].dead && invokes_[i].due <= now + kDueSlack) dueScratch_.push_back(i);
    }
    if (dueScratch_.empty()) return;
    std::sort(dueScratch_.begin(), dueScratch_.end(), [&](size_t a, size_t b) {
        const PendingInvoke& x = invokes_[a];
        const PendingInvoke& y = invokes_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (size_t index : dueScratch_) {
        // Copy out: the call may schedule more and grow the vector.
        PendingInvoke& inv = invokes_[index];
        if (inv.dead) continue;  // cancelled by an earlier call this frame
        Behaviour* owner = inv.owner;
        const Name method = inv.method;
        if (inv.repeat > 0) {
            inv.due += inv.repeat;
        } else {
            inv.dead = true;
            deadInvokes_ = true;
        }
        owner->CallByName(method);
    }
}

size_t Scheduler::PendingInvokeCount() const {
    return static_cast<size_t>(std::count_if(invokes_.begin(), invokes_.end(),
                                             [](const PendingInvoke& i) { return !i.dead; }));
}

// ---- routines --------------------------------------------------------------

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    std::unique_ptr<RoutineState> state;
    if (spare_.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        state = std::move(spare_.back());
        spare_.pop_back();
        *state = RoutineState{};
    }
    state->handle = h;
    state->owner = &owner;
    state->id = ++nextRoutineId_;
    RoutineState* raw = state.get();
    routines_.push_back(std::move(state));
    ++owner.routineCount_;
    Resume(raw);
    return RoutineHandle{raw->id};
}

void Scheduler::Resume(RoutineState* state) {
    state->running = true;
    state->handle.promise().wait = WaitKind::None;
    state->handle.resume();
    state->running = false;
    if (state->handle.done()) {
        if (!state->dead) {
            state->dead = true;
            --state->owner->routineCount_;
        }
        deadRoutines_ = true;
        return;
    }
    if (!state->dead) Enqueue(state);
}

void Scheduler::Enqueue(RoutineState* state) {
    auto& promise = state->handle.promise();
    switch (promise.wait) {
        case WaitKind::NextFrame:
        case WaitKind::None:
            nextFrame_.push_back(state);
            break;
        case WaitKind::Seconds:
            state->until = *clock_ + promise.seconds;
            seconds_.push_back(state);
            break;
        case WaitKind::FixedUpdate:
            fixedUpdate_.push_back(state);
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(state);
            break;
    }
}

void Scheduler::RunQueue(std::vector<RoutineState*>& queue, double now, bool secondsQueue) {
    if (queue.empty()) return;
    // Take the queue as it is now; routines that wait again land in the fresh
    // (empty) queue and so run on the next occasion, not in this pass.
    processing_.swap(queue);
    queue.clear();
    for (RoutineState* state : processing_) {
        if (state->dead) continue;
        if (secondsQueue && state->until > now + kDueSlack) {
            queue.push_back(state);
            continue;
        }
        Resume(state);
    }
    processing_.clear();
}

void Scheduler::RunFixedUpdateRoutines() {
    RunQueue(fixedUpdate_, *clock_, false);
}

void Scheduler::RunFrameRoutines(double now) {
    // Seconds first keeps the order stable for routines created in the same frame.
    RunQueue(seconds_, now, true);
    RunQueue(nextFrame_, now, false);
}

void Scheduler::RunEndOfFrameRoutines() {
    RunQueue(endOfFrame_, *clock_, false);
}

void Scheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& r : routines_) {
        if (r->id == handle.id && !r->dead) {
            r->dead = true;
            --r->owner->routineCount_;
            deadRoutines_ = true;
            return;
        }
    }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const auto& r) { return r->id == handle.id && !r->dead; });
}

void Scheduler::StopAll(const Behaviour& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& r : routines_) {
        if (r->owner == &owner && !r->dead) {
            r->dead = true;
            deadRoutines_ = true;
        }
    }
    const_cast<Behaviour&>(owner).routineCount_ = 0;
}

void Scheduler::ForgetOwner(const Behaviour& owner) {
    StopAll(owner);
    CancelInvoke(owner, Name());
}

size_t Scheduler::LiveRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->dead; }));
}

void Scheduler::Sweep() {
    if (deadRoutines_) {
        deadRoutines_ = false;
        auto isDead = [](RoutineState* s) { return s->dead; };
        for (auto* q : {&nextFrame_, &seconds_, &fixedUpdate_, &endOfFrame_}) {
            q->erase(std::remove_if(q->begin(), q->end(), isDead), q->end());
        }
        size_t kept = 0;
        for (size_t i = 0; i < routines_.size(); ++i) {
            std::unique_ptr<RoutineState>& r = routines_[i];
            if (!r->dead || r->running) {
                if (kept != i) routines_[kept] = std::move(r);
                ++kept;
                continue;
            }
            r->handle.destroy();
            spare_.push_back(std::move(r));
        }
        routines_.resize(kept);
    }
    if (deadInvokes_) {
        deadInvokes_ = false;
        invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                      [](const PendingInvoke& i) { return i.dead; }),
                       invokes_.end());
    }
}

}  // namespace eng
