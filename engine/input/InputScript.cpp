#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

namespace eng {

namespace {

struct TypeInfo {
    const char* name;
    InputEventType type;
};

constexpr TypeInfo kTypes[] = {
    {"pointer_down", InputEventType::PointerDown},
    {"pointer_move", InputEventType::PointerMove},
    {"pointer_up", InputEventType::PointerUp},
    {"drag", InputEventType::Drag},
    {"key_down", InputEventType::KeyDown},
    {"click", InputEventType::Click},
    {"pause", InputEventType::Pause},
    {"resume", InputEventType::Resume},
    {"quit", InputEventType::Quit},
};

// Reads one event; each failure names the event and the field.
class EventReader {
  public:
    EventReader(const nlohmann::json& e, size_t index, std::string& error)
        : e_(e), index_(index), error_(error) {}

    bool Fail(std::string_view field, std::string_view problem) {
        error_ = "input script: event " + std::to_string(index_) + ": field \"" +
                 std::string(field) + "\" " + std::string(problem);
        return false;
    }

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

    bool OnlyFields(std::initializer_list<const char*> allowed) {
        for (auto it = e_.begin(); it != e_.end(); ++it) {
            const bool known = std::any_of(allowed.begin(), allowed.end(),
                                           [&](const char* a) { return it.key() == a; });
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
    out.index = index;
    if (!e.is_object()) {
        error = "input script: event " + std::to_string(index) + " must be an object";
        return false;
    }
    EventReader r(e, index, error);
    if (!r.Number("t", out.t)) return false;
    if (!(out.t >= 0)) return r.Fail("t", "must not be negative");

    std::string type;
    if (!r.String("type", type)) return false;
    const auto info = std::find_if(std::begin(kTypes), std::end(kTypes),
                                   [&](const TypeInfo& i) { return type == i.name; });
    if (info == std::end(kTypes)) return r.Fail("type", "has the unknown value \"" + type + "\"");
    out.type = info->type;

    switch (out.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
        case InputEventType::PointerUp: {
            double x = 0, y = 0;
            if (!r.Number("x", x) || !r.Number("y", y)) return false;
            out.position = {static_cast<float>(x), static_cast<float>(y)};
            return r.OnlyFields({"t", "type", "x", "y"});
        }
        case InputEventType::Drag:
            if (!r.Number("dx", out.dx) || !r.Number("duration", out.duration, false)) {
                return false;
            }
            if (!(out.duration >= 0)) return r.Fail("duration", "must not be negative");
            return r.OnlyFields({"t", "type", "dx", "duration"});
        case InputEventType::KeyDown: {
            std::string name;
            if (!r.String("key", name)) return false;
            out.key = KeyFromName(name);
            if (out.key == Key::None) return r.Fail("key", "names no known key: \"" + name + "\"");
            return r.OnlyFields({"t", "type", "key"});
        }
        case InputEventType::Click:
            if (!r.String("path", out.path)) return false;
            return r.OnlyFields({"t", "type", "path"});
        case InputEventType::Pause:
        case InputEventType::Resume:
        case InputEventType::Quit:
            return r.OnlyFields({"t", "type"});
    }
    return true;
}

}  // namespace

std::string_view InputEventTypeName(InputEventType type) {
    for (const TypeInfo& i : kTypes) {
        if (i.type == type) return i.name;
    }
    return "?";
}

bool InputScript::Parse(const nlohmann::json& document, InputScript& out, std::string& error) {
    out = InputScript{};
    if (!document.is_object()) {
        error = "input script: the document must be an object";
        return false;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "screen" && it.key() != "events") {
            error = "input script: unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    if (auto screen = document.find("screen"); screen != document.end()) {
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
    if (events == document.end() || !events->is_array()) {
        error = "input script: field \"events\" must be a list";
        return false;
    }
    out.events.resize(events->size());
    for (size_t i = 0; i < events->size(); ++i) {
        if (!ReadEvent((*events)[i], i, out.events[i], error)) return false;
    }
    std::stable_sort(
        out.events.begin(), out.events.end(),
        [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.t < b.t; });
    return true;
}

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
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "input script: " + file + " is not a readable file";
        return false;
    }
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
        error = file + ": " + error;
        return false;
    }
    return true;
}

std::string InputScript::ToText() const {
    std::string text = "{\"screen\": [" + std::to_string(width) + ", " + std::to_string(height) +
                       "], \"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        const InputScriptEvent& e = events[i];
        // Positions are floats: widened to double they print, and read back,
        // exactly, so a replay feeds the very same pixels.
        nlohmann::ordered_json j;
        j["t"] = e.t;
        j["type"] = std::string(InputEventTypeName(e.type));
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
                break;
            case InputEventType::Click:
                j["path"] = e.path;
                break;
            case InputEventType::Pause:
            case InputEventType::Resume:
            case InputEventType::Quit:
                break;
        }
        text += i ? ",\n  " : "\n  ";
        text += j.dump();
    }
    text += events.empty() ? "]}\n" : "\n]}\n";
    return text;
}

bool InputScript::Save(const std::string& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ToText();
    out.close();
    if (!out) {
        error = "input script: cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace eng
