#pragma once
// The trace: one JSON object per observable event,
//     {"t": seconds, "frame": n, "ev": "kind", ...fields}
// Engine and game code add events; the simulator writes them as JSON lines
// and tests can keep them in memory. When nobody listens, Emit costs a test.

#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

struct TimeState;

class Trace {
  public:
    using Sink = std::function<void(const nlohmann::json&)>;

    explicit Trace(const TimeState& time) : time_(time) {}

    bool Enabled() const { return sink_ != nullptr || capture_; }
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    // Keeps events in memory (tests).
    void Capture(bool on) { capture_ = on; }
    const std::vector<nlohmann::json>& Captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }
    // Captured events of one kind.
    std::vector<nlohmann::json> Events(std::string_view kind) const;

    void Emit(std::string_view kind, nlohmann::json fields = nlohmann::json::object());

  private:
    const TimeState& time_;
    Sink sink_;
    bool capture_ = false;
    std::vector<nlohmann::json> captured_;
};

}  // namespace eng
