/*
 * Fills a type's fields from authored JSON while the type visits them by name. Each read takes its
 * value from the innermost frame of a stack, checks it and only then writes it; a field absent
 * from the JSON keeps the value it had. Lists push a frame for each element and records push one
 * for their object, and the frames also yield the path named in an error. References and assets
 * are handed to the sink to resolve. The first bad value throws a FieldReadError.
 */
#include "engine/scene/JsonFieldReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace eng {

using nlohmann::json;

// The reader keeps a pointer to `fields` and later hands out pointers into it, so the document
// must outlive the reader and stay unchanged.
JsonFieldReader::JsonFieldReader(const json& fields, RefSink& sink,
                                 std::span<const std::string_view> ignored)
    : sink_(sink), ignored_(ignored) {
    Frame top;
    top.object = &fields;
    // The top frame's path is empty and known from the start, which is what ends the walk up
    // through the parents in FramePath.
    top.pathKnown = true;
    frames_.push_back(std::move(top));
}

namespace {

// A string as dump() writes it, cut to `limit` bytes first when longer (a
// cut may split a UTF-8 sequence, which is then written as a replacement).
void AppendString(const std::string& text, std::string& out, size_t limit) {
    if (text.size() <= limit) {
        out += json(text).dump();
    } else {
        out += json(text.substr(0, limit)).dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

// Appends `value` as dump() writes it, stopping soon after `out` passes
// `limit`. Every level of nesting writes a bracket, so the recursion goes no
// deeper than the limit however deep the value is, and a huge value costs
// no more than a small one.
void AppendCut(const json& value, std::string& out, size_t limit) {
    if (out.size() > limit) return;
    if (value.is_array() || value.is_object()) {
        const bool isArray = value.is_array();
        out += isArray ? '[' : '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            if (!isArray) {
                AppendString(it.key(), out, limit);
                out += ':';
            }
            AppendCut(it.value(), out, limit);
        }
        // Closing brackets are written even past the limit. With a limit of 48, an array nested
        // 100 deep opens 49 brackets, stops and closes those 49, giving 98 bytes for Describe to
        // shorten.
        out += isArray ? ']' : '}';
        return;
    }
    if (value.is_string()) {
        AppendString(value.get_ref<const std::string&>(), out, limit);
    } else {
        out += value.dump();
    }
}

// The whole number an authored value stands for. A whole float within 32 bits
// counts too: editors write whole numbers as 3.0.
std::optional<int64_t> AsInteger(const json& j) {
    // Asked before is_number_integer, which is true for unsigned numbers as well. A huge value
    // comes out as INT64_MAX, which the callers' range checks then refuse.
    if (j.is_number_unsigned()) {
        // Past int64's range it is out of any field's range; it must not wrap to a negative.
        const auto u = j.get<uint64_t>();
        return u > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) return j.get<int64_t>();
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // The range is tested before the cast, which is undefined for a double that does not fit;
        // infinity and NaN fail the tests too. So 3.0 gives 3, while 3.5 and 3000000000.0 give
        // nothing. Written without the point, 3000000000 does pass here and is refused by the
        // caller's range check.
        if (std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// Whether a number fits a float: past the largest float it would turn into
// an infinity, and positions and speeds into NaN later. JSON read from a file
// holds no infinity or NaN (a number past a double is bad JSON), but JSON
// handed in by code may.
bool FitsFloat(const json& j) {
    // A NaN compares false and so does not fit either. Callers make sure that the value is a
    // number first.
    return std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

}  // namespace

// Keeps error messages short: text over 48 bytes is cut to at most 45 and given three dots, so the
// result never exceeds 48.
std::string JsonFieldReader::Describe(const json& value) {
    constexpr size_t kMax = 48;
    std::string text;
    AppendCut(value, text, kMax);
    if (text.size() > kMax) {
        // Never inside a UTF-8 sequence: messages end up in JSON traces,
        // which refuse broken text.
        size_t cut = kMax - 3;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

// Always throws. The readers below rely on that and use a value right after its check, with no
// return in between.
void JsonFieldReader::Fail(const std::string& path, const std::string& expected,
                           const json& got) const {
    throw FieldReadError{path, "expected " + expected + ", got " + Describe(got)};
}

// Inside a list element the name is not looked at, since the element itself is the value.
// Elsewhere a found key is noted in `used`, which CheckUnknown later compares with the object's
// keys. Null means absent, and the callers then leave the field alone.
const json* JsonFieldReader::Take(std::string_view name) {
    Frame& f = frames_.back();
    if (f.element) {
        const json* e = f.element;
        f.element = nullptr;  // one value per element visit
        return e;
    }
    if (!f.object || !f.object->is_object()) return nullptr;
    auto it = f.object->find(name);
    if (it == f.object->end()) return nullptr;
    f.used.push_back(it.key());
    return &*it;
}

// For a field `count` in the third record of a list `waves`, the element's path is "waves[2]". The
// record read from that element adds no name of its own, so the field becomes "waves[2].count".
std::string JsonFieldReader::PathIn(size_t frame, std::string_view name) {
    // An element's value is the element itself, whatever name it is read by.
    if (frames_[frame].kind == Frame::Kind::Element) return FramePath(frame);
    const std::string& base = FramePath(frame);
    return base.empty() ? std::string(name) : base + "." + std::string(name);
}

// Paths are built only when asked for and then kept in the frame, so plain values that read well
// cost no string work. A parent's index is always lower than its child's, so the recursion ends at
// the top frame at the latest.
const std::string& JsonFieldReader::FramePath(size_t frame) {
    if (!frames_[frame].pathKnown) {
        const Frame& f = frames_[frame];
        std::string path;
        if (f.kind == Frame::Kind::Element) {
            path = PathIn(f.parent, f.name) + "[" + std::to_string(f.index) + "]";
        } else if (f.kind == Frame::Kind::Record) {
            path = PathIn(f.parent, f.name);
        }
        frames_[frame].path = std::move(path);
        frames_[frame].pathKnown = true;
    }
    return frames_[frame].path;
}

// Must run after the fields were visited, as `used` is complete only then. It refuses the first
// key that nothing asked for, so a misspelt field name is an error and does not silently leave the
// default in place.
void JsonFieldReader::CheckUnknown(size_t frame) {
    const Frame& f = frames_[frame];
    if (!f.object || !f.object->is_object()) return;
    for (auto it = f.object->begin(); it != f.object->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(f.used.begin(), f.used.end(), key) != f.used.end()) continue;
        // The ignored names count only in the outermost object; the same key inside a record is
        // refused.
        if (frame == 0 && std::find(ignored_.begin(), ignored_.end(), key) != ignored_.end()) {
            continue;
        }
        const std::string& path = FramePath(frame);
        throw FieldReadError{path.empty() ? key : path + "." + key, "no such field"};
    }
}

void JsonFieldReader::Field(std::string_view name, bool& value) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_boolean()) Fail(Here(name), "true or false", *j);
    value = j->get<bool>();
}

void JsonFieldReader::Field(std::string_view name, int& value) {
    const json* j = Take(name);
    if (!j) return;
    const std::optional<int64_t> n = AsInteger(*j);
    if (!n) Fail(Here(name), "an integer", *j);
    // Separate from the check above so that the message fits: 2.5 is no integer, while 3000000000
    // is one that is too large.
    if (*n < INT32_MIN || *n > INT32_MAX) Fail(Here(name), "a 32-bit integer", *j);
    value = static_cast<int>(*n);
}

// Both bounds are inclusive. A wrong type and a value out of range give the same message, the
// caller's `expected`.
void JsonFieldReader::BoundedField(std::string_view name, int& value, int min, int max,
                                   std::string_view expected) {
    const json* j = Take(name);
    if (!j) return;
    const std::optional<int64_t> n = AsInteger(*j);
    if (!n || *n < min || *n > max) Fail(Here(name), std::string(expected), *j);
    value = static_cast<int>(*n);
}

void JsonFieldReader::Field(std::string_view name, float& value) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_number()) Fail(Here(name), "a number", *j);
    if (!FitsFloat(*j)) Fail(Here(name), "a number within float range", *j);
    value = static_cast<float>(j->get<double>());
}

void JsonFieldReader::Field(std::string_view name, double& value) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_number()) Fail(Here(name), "a number", *j);
    if (!std::isfinite(j->get<double>())) Fail(Here(name), "a finite number", *j);
    value = j->get<double>();
}

void JsonFieldReader::Field(std::string_view name, std::string& value) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_string()) Fail(Here(name), "a string", *j);
    value = j->get<std::string>();
}

// All elements are checked before the first is written, so a refused array leaves `value` as it
// was. Types are checked ahead of ranges, so an array holding a string is reported as that even if
// a number in it is also too large.
template <int N, class V>
void JsonFieldReader::ReadVector(std::string_view name, V& value, const char* expected) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_array() || j->size() != N) Fail(Here(name), expected, *j);
    for (int i = 0; i < N; ++i) {
        if (!(*j)[i].is_number()) Fail(Here(name), expected, *j);
    }
    for (int i = 0; i < N; ++i) {
        if (!FitsFloat((*j)[i])) Fail(Here(name), "numbers within float range", *j);
    }
    for (int i = 0; i < N; ++i) value[i] = static_cast<float>((*j)[i].get<double>());
}

void JsonFieldReader::Field(std::string_view name, Vec2& value) {
    ReadVector<2>(name, value, "an array of 2 numbers");
}
void JsonFieldReader::Field(std::string_view name, Vec3& value) {
    ReadVector<3>(name, value, "an array of 3 numbers");
}
void JsonFieldReader::Field(std::string_view name, Vec4& value) {
    ReadVector<4>(name, value, "an array of 4 numbers");
}

// Reads into a fresh Color, so parts that are not given, such as the alpha of [r, g, b], take
// Color's own defaults and not what `value` held. `value` is assigned once everything has passed.
void JsonFieldReader::Field(std::string_view name, Color& value) {
    const json* j = Take(name);
    if (!j) return;
    constexpr const char* kExpected = "a colour ([r, g, b], [r, g, b, a] or {\"r\": …})";
    constexpr const char* kInRange = "a colour of numbers within float range";
    Color c;
    if (j->is_array()) {
        if (j->size() != 3 && j->size() != 4) Fail(Here(name), kExpected, *j);
        float* parts[] = {&c.r, &c.g, &c.b, &c.a};
        for (size_t i = 0; i < j->size(); ++i) {
            if (!(*j)[i].is_number()) Fail(Here(name), kExpected, *j);
        }
        for (size_t i = 0; i < j->size(); ++i) {
            if (!FitsFloat((*j)[i])) Fail(Here(name), kInRange, *j);
            *parts[i] = static_cast<float>((*j)[i].get<double>());
        }
    } else if (j->is_object()) {
        const std::pair<const char*, float*> parts[] = {
            {"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}};
        size_t known = 0;
        for (const auto& [key, target] : parts) {
            auto it = j->find(key);
            if (it == j->end()) continue;
            if (!it->is_number()) Fail(Here(name), kExpected, *j);
            ++known;
        }
        // Catches keys other than the four: {"r": 1, "x": 2} has one known key but a size of two
        // and is refused. An empty object passes and gives the default colour.
        if (known != j->size()) Fail(Here(name), kExpected, *j);
        for (const auto& [key, target] : parts) {
            auto it = j->find(key);
            if (it == j->end()) continue;
            if (!FitsFloat(*it)) Fail(Here(name), kInRange, *j);
            *target = static_cast<float>(it->get<double>());
        }
    } else {
        Fail(Here(name), kExpected, *j);
    }
    value = c;
}

// Null clears the reference, while an absent field leaves it untouched. Only the outer shape is
// checked here; what the object names is for the sink to judge.
void JsonFieldReader::RefField(std::string_view name, RefBase& ref, const RefKind& kind) {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_null()) {
        ref.Reset();
        return;
    }
    if (!j->is_object()) {
        Fail(Here(name),
             std::string("a reference to ") + (kind.isComponent ? "a " : "") + kind.typeName +
                 " ({\"ref\": …}, {\"prefab\": …} or null)",
             *j);
    }
    sink_.ReadRef(Here(name), *j, ref, kind);
}

void JsonFieldReader::AssetField(std::string_view name, AssetRefBase& ref) {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_null()) {
        ref.SetAsset(nullptr);
        return;
    }
    // Only the presence of the key is checked; its value goes to the sink unread.
    if (!j->is_object() || !j->contains("asset")) {
        Fail(Here(name), "an asset reference ({\"asset\": \"path.json\"} or null)", *j);
    }
    sink_.ReadAsset(Here(name), *j, ref);
}

void JsonFieldReader::ListField(std::string_view name, ListAccess& list) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_array()) Fail(Here(name), "an array", *j);
    // The list takes the length of the array, so an empty array asks for an empty list, unlike an
    // absent field, which leaves the list alone.
    list.Resize(j->size());
    // An index and not a reference to the frame, because pushing onto `frames_` may move the
    // frames.
    const size_t at = frames_.size() - 1;
    for (size_t i = 0; i < j->size(); ++i) {
        Frame f;
        f.kind = Frame::Kind::Element;
        f.element = &(*j)[i];
        f.parent = at;
        f.name = name;
        f.index = i;
        frames_.push_back(std::move(f));
        list.VisitElement(i, *this);
        // A throw from the element skips this and leaves the frame on the stack, so a reader is
        // not to be used again after a refusal.
        frames_.pop_back();
    }
}

void JsonFieldReader::RecordField(std::string_view name, RecordAccess& record) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_object()) Fail(Here(name), "an object", *j);
    Frame f;
    f.kind = Frame::Kind::Record;
    f.object = j;
    f.parent = frames_.size() - 1;
    f.name = name;
    frames_.push_back(std::move(f));
    record.VisitFields(*this);
    // Comes before the pop, while the record's frame still holds the keys that were used. Lists
    // and records nested in it have popped their own frames by now, so the last frame is this
    // record's.
    CheckUnknown(frames_.size() - 1);
    frames_.pop_back();
}

}  // namespace eng
