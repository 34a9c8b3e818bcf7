/*
 * Builds trace events in one kept JSON object per kind and hands them to the capture list, the
 * sink or the holding list. New values are written over the old ones, then time, frame and kind
 * are stamped on. The key count returned by the stamping shows whether old keys are left over, in
 * which case the event is rebuilt. Events sent from inside a sink skip the kept object.
 */
#include "engine/core/Trace.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace eng {

// Recurses where both sides have the same type and shape, so that strings deep inside keep their
// buffers. A different type, length or key set falls through to a plain copy at the end.
void Trace::AssignJson(nlohmann::json& slot, const nlohmann::json& value) {
    if (slot.type() == value.type()) {
        if (value.is_string()) {
            slot.get_ref<std::string&>() = value.get_ref<const std::string&>();
            return;
        }
        if (value.is_array() && slot.size() == value.size()) {
            for (size_t i = 0; i < value.size(); ++i) AssignJson(slot[i], value[i]);
            return;
        }
        if (value.is_object() && slot.size() == value.size()) {
            const auto same =
                std::equal(slot.items().begin(), slot.items().end(), value.items().begin(),
                           value.items().end(),
                           [](const auto& a, const auto& b) { return a.key() == b.key(); });
            if (same) {
                for (auto it = value.begin(); it != value.end(); ++it)
                    AssignJson(slot[it.key()], *it);
                return;
            }
        }
    }
    slot = value;
}

void Trace::AssignNames(nlohmann::json& slot, Names names) {
    if (!slot.is_array()) slot = nlohmann::json::array();
    auto& list = slot.get_ref<nlohmann::json::array_t&>();
    // Going from three names to one parks two strings here; a later list of three takes them back
    // with their buffers.
    while (list.size() > names.size()) {
        spare_.push_back(std::move(list.back()));
        list.pop_back();
    }
    while (list.size() < names.size()) {
        if (spare_.empty()) {
            list.emplace_back();
        } else {
            list.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
    }
    for (size_t i = 0; i < names.size(); ++i) Assign(list[i], names[i]);
}

nlohmann::json& Trace::Kept(std::string_view kind) {
    const auto found = kept_.find(kind);
    if (found != kept_.end()) return found->second;
    return kept_.emplace(std::string(kind), nlohmann::json::object()).first->second;
}

size_t Trace::Stamp(nlohmann::json& event, std::string_view kind, const nlohmann::json* fields,
                    const std::string_view* names, size_t count) const {
    // Tells whether a field already uses a stamp's name; that field keeps its value and is counted
    // once, as a field.
    const auto shadowed = [&](std::string_view stamp) {
        if (fields) return fields->contains(stamp);
        return std::find(names, names + count, stamp) != names + count;
    };
    size_t keys = fields ? fields->size() : count;
    // Rounded to the microsecond so traces compare cleanly across runs.
    if (!shadowed("t")) {
        ++keys;
        event["t"] = std::round(time_.time * 1e6) / 1e6;
    }
    if (!shadowed("frame")) {
        ++keys;
        event["frame"] = time_.frameCount;
    }
    if (!shadowed("ev")) {
        ++keys;
        Assign(event["ev"], kind);
    }
    return keys;
}

void Trace::Deliver(const nlohmann::json& event) {
    if (capture_) captured_.push_back(event);
    if (sink_) {
        // A depth count rather than a flag, because a sink may send an event that enters the sink
        // again.
        ++delivering_;
        sink_(event);
        --delivering_;
    } else if (hold_) {
        held_.push_back(event);
    }
}

void Trace::Send(std::string_view kind, nlohmann::json fields) {
    if (!Enabled()) return;
    if (!fields.is_object()) fields = nlohmann::json::object();
    if (delivering_ > 0) {
        Stamp(fields, kind, &fields, nullptr, 0);
        Deliver(fields);
        return;
    }
    // Copied over the kind's kept event where the two are alike; its keys
    // are kept in name order whatever order the fields were added in. A
    // field named like one of the stamps wins over it, as it always has.
    nlohmann::json& event = Kept(kind);
    for (auto it = fields.begin(); it != fields.end(); ++it) AssignJson(event[it.key()], *it);
    // The event holds at least the new fields and stamps, so equal counts mean equal keys. If the
    // last event had two fields and this one has one, 4 differs from 5 and the event is replaced.
    if (Stamp(event, kind, &fields, nullptr, 0) != event.size()) {
        event = std::move(fields);
        // The fields have been moved into the event, so the event itself now tells which stamps
        // are shadowed.
        Stamp(event, kind, &event, nullptr, 0);
    }
    Deliver(event);
}

void Trace::SetSink(Sink sink) {
    sink_ = std::move(sink);
    // Clearing the sink leaves held events in place for the next one.
    if (!sink_ || held_.empty()) return;
    // Taken out first: the sink may itself send events.
    std::vector<nlohmann::json> held = std::move(held_);
    held_.clear();
    for (const nlohmann::json& event : held) sink_(event);
}

std::vector<nlohmann::json> Trace::Events(std::string_view kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : captured_) {
        // A field named ev replaces the stamp, so such an event is found under the field's value.
        if (e["ev"] == kind) out.push_back(e);
    }
    return out;
}

TraceWriter::TraceWriter()
    : serializer_(std::make_unique<nlohmann::detail::serializer<nlohmann::json>>(
          nlohmann::detail::output_adapter<char>(text_), ' ')) {}

TraceWriter::~TraceWriter() = default;

void TraceWriter::AppendLine(const nlohmann::json& event) {
    // The two false arguments turn off pretty printing and the escaping of non-ASCII text, so
    // UTF-8 is written as it stands.
    serializer_->dump(event, false, false, 0);
    text_ += '\n';
}

}  // namespace eng
