#pragma once
// Reachability for tests and headless runs: whatever it is told, traced like
// the device's own so a run reads the same.

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/Reachability.h"

namespace longbar {

class ScriptedReachability final : public Reachability {
  public:
    explicit ScriptedReachability(bool reachable = true) : reachable_(reachable) {}
    void SetReachable(bool reachable) { reachable_ = reachable; }
    int Checks() const { return checks_; }

    bool IsReachable() override {
        ++checks_;
        if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
            engine->GetTrace().Emit("reachability", "reachable", reachable_);
        }
        return reachable_;
    }

  private:
    bool reachable_;
    int checks_ = 0;
};

}  // namespace longbar
