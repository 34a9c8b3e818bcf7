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
// Events are written over the last event of the same kind, whose keys and
// strings are kept: an event of a kind seen before, with the same fields,
// allocates nothing in here (its caller's own JSON aside). A list of names
// that changes length from one event to the next is handed over as a
// `Trace::Names` view, written into strings the trace keeps. A sink that turns
// events into text does so with a TraceWriter, into a buffer it keeps.
//
// Only code that emits includes this header; Engine.h does not, so the JSON
// library's compile cost stays with those files.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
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
    // A field's value that is a list of strings, written as a JSON array.
    using Names = std::span<const std::string_view>;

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
        std::array<std::string_view, sizeof...(Fields) / 2> names{};
        if (delivering_ > 0) {
            // A sink that sends while it is handed an event: the kind's kept
            // event may be the one it holds.
            nlohmann::json event = nlohmann::json::object();
            Put(event, names.data(), fields...);
            Stamp(event, kind, nullptr, names.data(), names.size());
            Deliver(event);
            return;
        }
        nlohmann::json& event = Kept(kind);
        Put(event, names.data(), fields...);
        // Keys of the last event of this kind that this one does not have:
        // its call site has other fields, and the event starts afresh.
        if (Stamp(event, kind, nullptr, names.data(), names.size()) != event.size()) {
            event = nlohmann::json::object();
            Put(event, names.data(), fields...);
            Stamp(event, kind, nullptr, names.data(), names.size());
        }
        Deliver(event);
    }

    // An event whose fields the caller built (an object; anything else is
    // sent without fields). Does nothing when nobody listens, but the caller
    // should test Enabled() before building them.
    void Send(std::string_view kind, nlohmann::json fields);

  private:
    void Put(nlohmann::json&, std::string_view*) {}
    template <class Value, class... Rest>
    void Put(nlohmann::json& event, std::string_view* names, std::string_view name,
             const Value& value, const Rest&... rest) {
        *names = name;
        if constexpr (std::is_same_v<Value, Names>) {
            AssignNames(event[std::string(name)], value);
        } else {
            Assign(event[std::string(name)], value);
        }
        Put(event, names + 1, rest...);
    }
    // Writes the names over the slot's strings. A list that gets shorter
    // parks its extra strings in spare_ for the next longer one: each string
    // of a JSON value is an allocation of its own.
    void AssignNames(nlohmann::json& slot, Names names);
    // Writes a value over the slot's, into the slot's own storage where the
    // two are alike (a string, a list of as many numbers).
    template <class Value>
    static void Assign(nlohmann::json& slot, const Value& value) {
        if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
            const std::string_view text(value);
            if (slot.is_string()) {
                slot.get_ref<std::string&>().assign(text);
            } else {
                slot = std::string(text);
            }
        } else if constexpr (std::is_same_v<Value, nlohmann::json>) {
            AssignJson(slot, value);
        } else if constexpr (IsNumberArray<Value>::value) {
            if (slot.is_array() && slot.size() == value.size()) {
                for (size_t i = 0; i < value.size(); ++i) slot[i] = value[i];
            } else {
                slot = value;
            }
        } else {
            slot = value;
        }
    }
    template <class T>
    struct IsNumberArray : std::false_type {};
    template <class T, size_t N>
    struct IsNumberArray<std::array<T, N>> : std::is_arithmetic<T> {};
    static void AssignJson(nlohmann::json& slot, const nlohmann::json& value);
    // The kept event of a kind, made empty the first time.
    nlohmann::json& Kept(std::string_view kind);
    // Writes time, frame and kind over what the event holds under those
    // names, each unless a field has that name: one of the `count` names, or
    // of `fields` when it is given. Returns the keys the event should have:
    // its fields and the stamps.
    size_t Stamp(nlohmann::json& event, std::string_view kind, const nlohmann::json* fields,
                 const std::string_view* names, size_t count) const;
    void Deliver(const nlohmann::json& event);

    const TimeState& time_;
    Sink sink_;
    bool capture_ = false;
    bool hold_ = false;
    std::vector<nlohmann::json> captured_;
    std::vector<nlohmann::json> held_;
    std::vector<nlohmann::json> spare_;
    std::map<std::string, nlohmann::json, std::less<>> kept_;
    int delivering_ = 0;
};

// Writes events as one line of compact JSON each (as the JSON library's
// dump() writes them) into a buffer it keeps: once the buffer has grown to a
// frame's lines, writing allocates nothing. Not to be moved: the library's
// writer holds the buffer.
class TraceWriter {
  public:
    TraceWriter();
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void AppendLine(const nlohmann::json& event);
    const std::string& Text() const { return text_; }
    void Clear() { text_.clear(); }

  private:
    std::string text_;
    std::unique_ptr<nlohmann::detail::serializer<nlohmann::json>> serializer_;
};

}  // namespace eng
