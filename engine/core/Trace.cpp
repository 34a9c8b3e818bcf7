#include "engine/core/Trace.h"

#include <cmath>

#include "engine/core/Time.h"

namespace eng {

void Trace::Send(std::string_view kind, nlohmann::json fields) {
    if (!Enabled()) return;
    // The fields become the event: its keys are kept in name order whatever
    // order they are added in, and moving each field into a fresh object
    // would allocate once more per field. A field named like one of the
    // stamps below wins over it, as it always has.
    nlohmann::json event = fields.is_object() ? std::move(fields) : nlohmann::json::object();
    // Rounded to the microsecond so traces compare cleanly across runs.
    event.emplace("t", std::round(time_.time * 1e6) / 1e6);
    event.emplace("frame", time_.frameCount);
    event.emplace("ev", kind);
    if (capture_) captured_.push_back(event);
    if (sink_) {
        sink_(event);
    } else if (hold_) {
        held_.push_back(std::move(event));
    }
}

void Trace::SetSink(Sink sink) {
    sink_ = std::move(sink);
    if (!sink_ || held_.empty()) return;
    // Taken out first: the sink may itself send events.
    std::vector<nlohmann::json> held = std::move(held_);
    held_.clear();
    for (const nlohmann::json& event : held) sink_(event);
}

std::vector<nlohmann::json> Trace::Events(std::string_view kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : captured_) {
        if (e["ev"] == kind) out.push_back(e);
    }
    return out;
}

}  // namespace eng
