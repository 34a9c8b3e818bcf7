#pragma once
// The trace: one JSON object per observable event,
//     {"t": seconds, "frame": n, "ev": "kind", ...fields}
// Engine and game code add events; the simulator writes them as JSON lines
// and tests can keep them in memory.
//
// When nobody listens an event costs one test and nothing else: Emit takes
// its fields as name/value pairs and builds the JSON only after that test,
//     trace.Emit("scene_load", "index", buildIndex, "name", name);
// An event whose fields depend on the moment (optional fields, loops) is
// built by the caller inside `if (trace.Enabled())` and handed to Send.
//
// Only code that emits includes this header; Engine.h does not, so the JSON
// library's compile cost stays with those files.

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

struct TimeState;

class Trace {
  public:
    using Sink = std::function<void(const nlohmann::json&)>;

    explicit Trace(const TimeState& time) : time_(time) {}

    bool Enabled() const { return sink_ != nullptr || capture_ || hold_; }
    // The new sink first gets the events held for it, in order.
    void SetSink(Sink sink);
    // While on, events sent with no sink set are kept for the next sink. The
    // owner of an engine turns it on while it builds the systems around it:
    // what they say then (a damaged store moved aside) comes before its
    // caller can set a sink. Turned off, nothing more is kept, and what was
    // kept still waits for the sink.
    void HoldUntilSink(bool on) { hold_ = on; }
    // Keeps events in memory (tests).
    void Capture(bool on) { capture_ = on; }
    const std::vector<nlohmann::json>& Captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }
    // Captured events of one kind.
    std::vector<nlohmann::json> Events(std::string_view kind) const;

    // Fields as alternating names and values: ("index", 3, "name", "Boot").
    template <class... Fields>
    void Emit(std::string_view kind, const Fields&... fields) {
        static_assert(sizeof...(Fields) % 2 == 0, "trace fields come as name/value pairs");
        if (!Enabled()) return;
        nlohmann::json event = nlohmann::json::object();
        Put(event, fields...);
        Send(kind, std::move(event));
    }

    // An event whose fields the caller built (an object; anything else is
    // sent without fields). Does nothing when nobody listens, but the caller
    // should test Enabled() before building them.
    void Send(std::string_view kind, nlohmann::json fields);

  private:
    static void Put(nlohmann::json&) {}
    template <class Value, class... Rest>
    static void Put(nlohmann::json& event, std::string_view name, const Value& value,
                    const Rest&... rest) {
        if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
            event[std::string(name)] = std::string(std::string_view(value));
        } else {
            event[std::string(name)] = value;
        }
        Put(event, rest...);
    }

    const TimeState& time_;
    Sink sink_;
    bool capture_ = false;
    bool hold_ = false;
    std::vector<nlohmann::json> captured_;
    std::vector<nlohmann::json> held_;
};

}  // namespace eng
