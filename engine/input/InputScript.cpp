/*
 * Reads input scripts from JSON into an InputScript and writes them back as text. Load checks the
 * file and passes its text to ParseText, which parses the JSON and hands the document to Parse;
 * Parse checks the top-level fields and has ReadEvent check and fill the events one by one.
 * Reading is strict: an unknown field or a value of the wrong kind stops it with false and a
 * message in error. ToText is the reverse and Save writes its result, so a field added to the
 * format has to be handled on both sides.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <utility>

namespace eng {

namespace {

// Limit for a resize event's width and height, 65536. The "screen" check in Parse writes the same
// number out itself, so the two must change together.
constexpr long kMaxScreen = 1 << 16;
// Past any run a script could describe (the simulator's own frame limit);
// fits a long on every target, the browser's 32 bits included.
constexpr long kMaxFrame = 1'000'000'000;

struct TypeInfo {
    const char* name;
    InputEventType type;
};

// Used in both directions: ReadEvent looks a type up by name, InputEventTypeName finds the name by
// type. The names are part of the file format, so renaming one breaks existing scripts, and a new
// type needs a row here to be read or written.
constexpr TypeInfo kTypes[] = {
    {"pointer_down", InputEventType::PointerDown},
    {"pointer_move", InputEventType::PointerMove},
    {"pointer_up", InputEventType::PointerUp},
    {"drag", InputEventType::Drag},
    {"key_down", InputEventType::KeyDown},
    {"key_up", InputEventType::KeyUp},
    {"pointer_leave", InputEventType::PointerLeave},
    {"resize", InputEventType::Resize},
    {"click", InputEventType::Click},
    {"pause", InputEventType::Pause},
    {"resume", InputEventType::Resume},
    {"quit", InputEventType::Quit},
};

// Reads one event; each failure names the event and the field.
class EventReader {
  public:
    // Keeps references to the event and the error string, so both must outlive the reader.
    EventReader(const nlohmann::json& e, size_t index, std::string& error)
        : e_(e), index_(index), error_(error) {}

    // Returns false in every case, so a caller can report and give up in one statement. A missing
    // time in event 3 reads: input script: event 3: field "t" is missing.
    bool Fail(std::string_view field, std::string_view problem) {
        error_ = "input script: event " + std::to_string(index_) + ": field \"" +
                 std::string(field) + "\" " + std::string(problem);
        return false;
    }

    // An absent optional field counts as success and leaves out as it was, so the caller's default
    // stands. The range test is written as a negated comparison so that a NaN fails it as well.
    bool Number(const char* field, double& out, bool required = true) {
        auto it = e_.find(field);
        if (it == e_.end()) return required ? Fail(field, "is missing") : true;
        if (!it->is_number()) return Fail(field, "must be a number");
        out = it->get<double>();
        // Everything downstream is float: a value past its range would become
        // an infinity, and then a NaN position.
        if (!(std::abs(out) <= std::numeric_limits<float>::max())) {
            return Fail(field, "is out of range");
        }
        return true;
    }

    bool String(const char* field, std::string& out) {
        auto it = e_.find(field);
        if (it == e_.end()) return Fail(field, "is missing");
        if (!it->is_string()) return Fail(field, "must be a string");
        out = it->get<std::string>();
        if (out.empty()) return Fail(field, "must not be empty");
        return true;
    }

    // The field is optional: when absent, the value already in out stays.
    bool Bool(const char* field, bool& out) {
        auto it = e_.find(field);
        if (it == e_.end()) return true;
        if (!it->is_boolean()) return Fail(field, "must be true or false");
        out = it->get<bool>();
        return true;
    }

    // A whole number in [low, high]; an optional one keeps `out` when absent.
    bool Whole(const char* field, long& out, long low, long high, bool required) {
        auto it = e_.find(field);
        if (it == e_.end()) return required ? Fail(field, "is missing") : true;
        // Goes by how the number was written: 3 is accepted, while 3.0 is held as a floating-point
        // value and refused.
        if (!it->is_number_integer()) return Fail(field, "must be a whole number");
        // The reader keeps non-negative numbers unsigned: read as signed, one
        // past the signed range would wrap into it.
        bool inRange = false;
        if (it->is_number_unsigned()) {
            const uint64_t v = it->get<uint64_t>();
            // The low <= 0 test has to come before the cast: a negative low turned unsigned would
            // be a huge number and refuse every value. No unsigned value lies below a low of 0 or
            // less, so nothing else needs checking there.
            inRange =
                v <= static_cast<uint64_t>(high) && (low <= 0 || v >= static_cast<uint64_t>(low));
        } else {
            const int64_t v = it->get<int64_t>();
            inRange = v >= low && v <= high;
        }
        if (!inRange) {
            return Fail(field,
                        "must be from " + std::to_string(low) + " to " + std::to_string(high));
        }
        // The value now lies between two longs, so neither conversion can change it.
        out = static_cast<long>(it->get<int64_t>());
        return true;
    }

    // Besides the type's own fields: "t", "type", and the frame fields the
    // type takes.
    bool OnlyFields(std::initializer_list<const char*> allowed, bool beforeFrame = false,
                    bool frame = true) {
        // ReadEvent calls this last, so a missing or bad field is reported ahead of an unknown
        // one. With frame false, as for a drag, "frame" itself counts as unknown and is refused
        // instead of being silently ignored.
        for (auto it = e_.begin(); it != e_.end(); ++it) {
            const std::string& key = it.key();
            const bool known = key == "t" || key == "type" || (frame && key == "frame") ||
                               (beforeFrame && key == "before_frame") ||
                               std::any_of(allowed.begin(), allowed.end(),
                                           [&](const char* a) { return key == a; });
            if (!known) return Fail(it.key(), "is not a field of this event type");
        }
        return true;
    }

  private:
    const nlohmann::json& e_;
    size_t index_;
    std::string& error_;
};

bool ReadEvent(const nlohmann::json& e, size_t index, InputScriptEvent& out, std::string& error) {
    // The place in the file is kept in the event because Parse sorts the list afterwards.
    out.index = index;
    if (!e.is_object()) {
        error = "input script: event " + std::to_string(index) + " must be an object";
        return false;
    }
    // From here on errors go through the reader, which needs an object to look fields up in; hence
    // the check above.
    EventReader r(e, index, error);
    if (!r.Number("t", out.t)) return false;
    if (!(out.t >= 0)) return r.Fail("t", "must not be negative");

    std::string type;
    if (!r.String("type", type)) return false;
    const auto info = std::find_if(std::begin(kTypes), std::end(kTypes),
                                   [&](const TypeInfo& i) { return type == i.name; });
    if (info == std::end(kTypes)) return r.Fail("type", "has the unknown value \"" + type + "\"");
    // Set before the frame is read, because the type decides whether a frame is allowed.
    out.type = info->type;
    // A drag's progress is timed from its t, so it has no frame of its own.
    if (out.type != InputEventType::Drag && !r.Whole("frame", out.frame, 0, kMaxFrame, false)) {
        return false;
    }

    switch (out.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
        case InputEventType::PointerUp: {
            double x = 0, y = 0;
            if (!r.Number("x", x) || !r.Number("y", y)) return false;
            out.position = {static_cast<float>(x), static_cast<float>(y)};
            return r.OnlyFields({"x", "y"});
        }
        case InputEventType::Drag:
            if (!r.Number("dx", out.dx) || !r.Number("duration", out.duration, false)) {
                return false;
            }
            // Without the field, duration keeps the default from InputScriptEvent. Zero is
            // accepted.
            if (!(out.duration >= 0)) return r.Fail("duration", "must not be negative");
            return r.OnlyFields({"dx", "duration"}, false, false);
        case InputEventType::PointerLeave:
            return r.OnlyFields({});
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            std::string name;
            if (!r.String("key", name)) return false;
            out.key = KeyFromName(name);
            if (out.key == Key::None) return r.Fail("key", "names no known key: \"" + name + "\"");
            // A key_up returns before "hold" is read, and as the field isn't in its list, a key_up
            // that has one fails.
            if (out.type == InputEventType::KeyUp) return r.OnlyFields({"key"});
            if (!r.Bool("hold", out.hold)) return false;
            return r.OnlyFields({"key", "hold"});
        }
        case InputEventType::Resize: {
            long width = 0, height = 0;
            if (!r.Whole("width", width, 1, kMaxScreen, true) ||
                !r.Whole("height", height, 1, kMaxScreen, true)) {
                return false;
            }
            out.width = static_cast<int>(width);
            out.height = static_cast<int>(height);
            return r.OnlyFields({"width", "height"});
        }
        case InputEventType::Click:
            if (!r.String("path", out.path)) return false;
            return r.OnlyFields({"path"});
        case InputEventType::Pause:
        case InputEventType::Resume:
            if (!r.Whole("before_frame", out.beforeFrame, 0, kMaxFrame, false)) return false;
            // A value of 0 or more is taken to mean that the field was given; Whole accepts
            // nothing lower for either. A pause or resume can be tied to one of the two but not to
            // both.
            if (out.beforeFrame >= 0 && out.frame >= 0) {
                return r.Fail("before_frame", "cannot go with \"frame\"");
            }
            return r.OnlyFields({}, true);
        case InputEventType::Quit:
            return r.OnlyFields({});
    }
    return true;
}

}  // namespace

std::string_view InputEventTypeName(InputEventType type) {
    for (const TypeInfo& i : kTypes) {
        if (i.type == type) return i.name;
    }
    // Reached for a type without a row in kTypes. ReadEvent wouldn't accept this name back.
    return "?";
}

// Starts from a fresh InputScript, so nothing of an earlier one survives. After a failure out may
// be partly filled and should not be used.
bool InputScript::Parse(const nlohmann::json& document, InputScript& out, std::string& error) {
    out = InputScript{};
    if (!document.is_object()) {
        error = "input script: the document must be an object";
        return false;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& key = it.key();
        // Checked before any value is read, so a misspelt field is an error rather than a setting
        // that quietly has no effect. A new top-level field must be added to this list.
        if (key != "screen" && key != "events" && key != "steps" && key != "clock" &&
            key != "viewer_closes_ads" && key != "offline") {
            error = "input script: unknown field \"" + key + "\"";
            return false;
        }
    }
    if (auto steps = document.find("steps"); steps != document.end()) {
        if (!steps->is_array()) {
            error = "input script: field \"steps\" must be a list of frame lengths";
            return false;
        }
        out.steps.reserve(steps->size());
        for (size_t i = 0; i < steps->size(); ++i) {
            const nlohmann::json& step = (*steps)[i];
            // Anything but a number becomes -1, which the range test below refuses, so one message
            // serves both cases. A step of 0 is allowed.
            const double s = step.is_number() ? step.get<double>() : -1;
            // A frame is never longer than a day; anything past that is a
            // damaged file, not a run.
            if (!(s >= 0 && s <= 86400)) {
                error = "input script: field \"steps\": step " + std::to_string(i) +
                        " must be a number of seconds from 0 to 86400";
                return false;
            }
            out.steps.push_back(s);
        }
    }
    if (auto clock = document.find("clock"); clock != document.end()) {
        if (!clock->is_string() || clock->get<std::string>().empty()) {
            error = "input script: field \"clock\" must be a local time YYYY-MM-DDTHH:MM:SS";
            return false;
        }
        out.clock = clock->get<std::string>();
    }
    // Both flags follow one rule: absent keeps the default, and anything but true or false is an
    // error.
    for (auto [field, flag] : {std::pair{"viewer_closes_ads", &out.viewerClosesAds},
                               std::pair{"offline", &out.offline}}) {
        auto it = document.find(field);
        if (it == document.end()) continue;
        if (!it->is_boolean()) {
            error = std::string("input script: field \"") + field + "\" must be true or false";
            return false;
        }
        *flag = it->get<bool>();
    }
    if (auto screen = document.find("screen"); screen != document.end()) {
        // The order of the tests matters: the elements are looked at once the value is known to be
        // an array of two, and read as numbers once they are known to be whole. [1080, 1920]
        // passes; [0, 1920] and [1080] fail.
        const bool ok = screen->is_array() && screen->size() == 2 &&
                        (*screen)[0].is_number_integer() && (*screen)[1].is_number_integer() &&
                        (*screen)[0].get<long>() > 0 && (*screen)[1].get<long>() > 0 &&
                        (*screen)[0].get<long>() <= 1 << 16 && (*screen)[1].get<long>() <= 1 << 16;
        if (!ok) {
            error =
                "input script: field \"screen\" must be [width, height] in whole pixels above 0";
            return false;
        }
        out.width = (*screen)[0].get<int>();
        out.height = (*screen)[1].get<int>();
    }
    auto events = document.find("events");
    // The one top-level field that must be present, though its list may be empty.
    if (events == document.end() || !events->is_array()) {
        error = "input script: field \"events\" must be a list";
        return false;
    }
    // Sized up front so that each event is read straight into its own slot.
    out.events.resize(events->size());
    for (size_t i = 0; i < events->size(); ++i) {
        if (!ReadEvent((*events)[i], i, out.events[i], error)) return false;
    }
    // Scripts may list events in any order. The sort must be stable so that events at the same
    // time keep their file order, such as a down and an up both at t 1: times 2, 1, 1 come out as
    // events 1, 2, 0.
    std::stable_sort(
        out.events.begin(), out.events.end(),
        [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.t < b.t; });
    return true;
}

// Turns the library's exceptions into the false-and-message form used elsewhere here. Invalid JSON
// leaves out untouched, since Parse, which resets it, hasn't run yet.
bool InputScript::ParseText(std::string_view text, InputScript& out, std::string& error) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax and numbers past a double alike; the library's message
        // carries the place.
        error = std::string("input script: not valid JSON: ") + e.what();
        return false;
    }
    return Parse(document, out, error);
}

bool InputScript::Load(const std::string& file, InputScript& out, std::string& error) {
    // Regular files only: a FIFO or a device would block or never end.
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a missing file ends here too.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "input script: " + file + " is not a readable file";
        return false;
    }
    // When the size can't be had, file_size returns the largest value of its type, so such a file
    // is refused here as well.
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes) {
        error = "input script: " + file + " is larger than " +
                std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "input script: cannot read " + file;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!ParseText(buffer.str(), out, error)) {
        // Puts the file name in front, since ParseText knows just the text.
        error = file + ": " + error;
        return false;
    }
    return true;
}

// Writes the outer object by hand to put one event on a line, and leaves optional fields out when
// they are empty or false. Events appear in the order they are held, which after Parse is by time,
// so their index on reading back can differ from the one in the first file.
std::string InputScript::ToText() const {
    std::string text =
        "{\"screen\": [" + std::to_string(width) + ", " + std::to_string(height) + "]";
    // Goes through the JSON library so that quotes and backslashes come out escaped.
    if (!clock.empty()) text += ", \"clock\": " + nlohmann::json(clock).dump();
    if (viewerClosesAds) text += ", \"viewer_closes_ads\": true";
    if (offline) text += ", \"offline\": true";
    // Doubles print in their shortest form that reads back to the same
    // value, so a replay's frames have exactly the recorded lengths.
    if (!steps.empty()) text += ",\n \"steps\": " + nlohmann::json(steps).dump();
    text += ", \"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        const InputScriptEvent& e = events[i];
        // Positions are floats: widened to double they print, and read back,
        // exactly, so a replay feeds the very same pixels.
        nlohmann::ordered_json j;
        // The ordered JSON type keeps fields in the order they are added, so "t" and "type" lead
        // each line.
        j["t"] = e.t;
        j["type"] = std::string(InputEventTypeName(e.type));
        // Negative means no frame was set. Writing it out would make the text unreadable to
        // ReadEvent, which takes frames from 0 up.
        if (e.frame >= 0) j["frame"] = e.frame;
        if (e.beforeFrame >= 0) j["before_frame"] = e.beforeFrame;
        switch (e.type) {
            case InputEventType::PointerDown:
            case InputEventType::PointerMove:
            case InputEventType::PointerUp:
                j["x"] = static_cast<double>(e.position.x);
                j["y"] = static_cast<double>(e.position.y);
                break;
            case InputEventType::Drag:
                j["dx"] = e.dx;
                j["duration"] = e.duration;
                break;
            case InputEventType::KeyDown:
                j["key"] = std::string(KeyName(e.key));
                if (e.hold) j["hold"] = true;
                break;
            case InputEventType::KeyUp:
                j["key"] = std::string(KeyName(e.key));
                break;
            case InputEventType::Resize:
                j["width"] = e.width;
                j["height"] = e.height;
                break;
            case InputEventType::Click:
                j["path"] = e.path;
                break;
            // These have no fields beyond the ones written above. OnlyFields would refuse extra
            // ones on reading.
            case InputEventType::Pause:
            case InputEventType::Resume:
            case InputEventType::PointerLeave:
            case InputEventType::Quit:
                break;
        }
        // The comma goes before each event but the first, as JSON allows none after the last.
        text += i ? ",\n  " : "\n  ";
        text += j.dump();
    }
    text += events.empty() ? "]}\n" : "\n]}\n";
    return text;
}

bool InputScript::Save(const std::string& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ToText();
    // Closing flushes what is still buffered, so a full disk may show up only now. The stream
    // keeps its failed state, so the one test after the close covers opening, writing and
    // flushing. The old content is already gone by then, as the file is truncated on opening.
    out.close();
    if (!out) {
        error = "input script: cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace eng
