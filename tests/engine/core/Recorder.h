/*
 * Appends "who.what" lines to a log the test owns, so calls from several objects land in one list
 * in the order they came. The callbacks go through the private Add, which drops them while no log
 * is attached. AddRecorder attaches the log only after AddComponent returns, so a callback that
 * runs inside that call goes unrecorded. The log must outlive the recorders that point at it.
 */
#pragma once
// A behaviour that writes every callback it gets into a shared log, so tests
// can compare whole sequences across several objects.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace eng::test {

struct CallLog {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : lines) n += (l == line);
        return n;
    }
};

class Recorder : public Behaviour {
    LB_COMPONENT(Recorder)
  public:
    CallLog* log = nullptr;
    std::string id;
    int order = 0;
    // False leaves out the three per-frame callbacks and keeps the rest.
    bool recordFrames = true;

    Recorder() { Bind("Ping", &Recorder::Ping); }
    int ExecutionOrder() const override { return order; }
    void Ping() { Add("Ping"); }

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override {
        if (recordFrames) Add("FixedUpdate");
    }
    void Update() override {
        if (recordFrames) Add("Update");
    }
    void LateUpdate() override {
        if (recordFrames) Add("LateUpdate");
    }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }

  private:
    void Add(const char* what) {
        // With an empty id, an object named "P" logs "P.Awake".
        if (log) log->Add(id.empty() ? gameObject().name : id, what);
    }
};

inline Recorder* AddRecorder(GameObject& o, CallLog& log, int order = 0) {
    auto* r = o.AddComponent<Recorder>();
    r->log = &log;
    r->order = order;
    return r;
}

}  // namespace eng::test
