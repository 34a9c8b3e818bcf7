#pragma once
// Reads authored fields from JSON through a type's Visit(FieldVisitor&).
//
// The reader is handed the JSON object of one component, asset or record.
// Keys the type does not visit are left over and reported by the caller as
// unknown fields; fields the JSON does not name keep their defaults. Values
// that name other objects (refs, templates, assets) are handed to a RefSink,
// because only the loader knows the file they are written in.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"

namespace eng {

// What went wrong with one field; the loader adds file, object and component.
struct FieldReadError {
    std::string field;  // "Items[2].Count"
    std::string message;
};

class RefSink {
  public:
    virtual ~RefSink() = default;
    // `value` is the authored object ({"ref": …}, {"prefab": …}); null is
    // handled by the reader.
    virtual void ReadRef(const std::string& field, const nlohmann::json& value, RefBase& ref,
                         const RefKind& kind) = 0;
    virtual void ReadAsset(const std::string& field, const nlohmann::json& value,
                           AssetRefBase& ref) = 0;
};

class JsonFieldReader final : public FieldVisitor {
  public:
    // `ignored` keys belong to the caller ("type", "enabled"); the reader
    // keeps the span, so it must outlive the reader (a constant table does).
    JsonFieldReader(const nlohmann::json& fields, RefSink& sink,
                    std::span<const std::string_view> ignored = {});

    // After Visit: throws FieldReadError for the first key that no field took.
    void CheckUnknownFields() { CheckUnknown(0); }

    // Throws FieldReadError on a value of the wrong kind.
    void Field(std::string_view name, bool& value) override;
    void Field(std::string_view name, int& value) override;
    void Field(std::string_view name, float& value) override;
    void Field(std::string_view name, double& value) override;
    void Field(std::string_view name, std::string& value) override;
    void Field(std::string_view name, Vec2& value) override;
    void Field(std::string_view name, Vec3& value) override;
    void Field(std::string_view name, Vec4& value) override;
    void Field(std::string_view name, Color& value) override;
    void RefField(std::string_view name, RefBase& ref, const RefKind& kind) override;
    void AssetField(std::string_view name, AssetRefBase& ref) override;
    void ListField(std::string_view name, ListAccess& list) override;
    void RecordField(std::string_view name, RecordAccess& record) override;
    using FieldVisitor::Field;

    // An integer that must lie in [min, max]; `expected` words the refusal
    // ("a layer number from 0 to 31").
    void BoundedField(std::string_view name, int& value, int min, int max,
                      std::string_view expected);

    // A short rendering of an authored value for messages.
    static std::string Describe(const nlohmann::json& value);

  private:
    // One object being read: the top one, a list element, or a record. A
    // frame's field path is worked out only when a message or a reference
    // needs it: most values read are never named.
    struct Frame {
        enum class Kind { Top, Element, Record };
        Kind kind = Kind::Top;
        const nlohmann::json* object = nullptr;   // looked up by name
        const nlohmann::json* element = nullptr;  // a list element, named "", until taken
        size_t parent = 0;                        // the frame its list or record was read in
        std::string_view name;                    // that list's or record's field name
        size_t index = 0;                         // an element's place in its list
        std::string path;                         // once known
        bool pathKnown = false;
        std::vector<std::string_view> used;  // keys of `object`, which outlives the frame
    };

    const nlohmann::json* Take(std::string_view name);
    // The path of field `name` read in frame `frame` ("Items[2].Count"), and
    // of the current frame's.
    std::string PathIn(size_t frame, std::string_view name);
    std::string Here(std::string_view name) { return PathIn(frames_.size() - 1, name); }
    const std::string& FramePath(size_t frame);
    [[noreturn]] void Fail(const std::string& path, const std::string& expected,
                           const nlohmann::json& got) const;
    template <int N, class V>
    void ReadVector(std::string_view name, V& value, const char* expected);
    void CheckUnknown(size_t frame);

    RefSink& sink_;
    std::vector<Frame> frames_;
    std::span<const std::string_view> ignored_;
};

}  // namespace eng
