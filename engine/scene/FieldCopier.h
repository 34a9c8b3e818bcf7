#pragma once
// Copies authored fields from one instance of a type to another through the
// type's single Visit list; Instantiate uses it for every copied component.
// Object references go through a remap, so that references inside the copied
// tree land on the copies and references outside stay as they are.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace eng {

class FieldCopier {
  public:
    // Maps an original referenced object to the object the copy refers to.
    using Remap = std::function<Object*(Object*)>;

    // One instance's fields flattened in visit order: a list's size comes
    // before its elements, a record's mark before its fields.
    struct ListSize {
        size_t n;
    };
    struct RecordMark {};
    using Value = std::variant<bool, int, float, double, std::string, Vec2, Vec3, Vec4, Color,
                               Object*, std::shared_ptr<DataAsset>, ListSize, RecordMark>;
    using Values = std::vector<Value>;

    // A value to write in place of values[first], in order of `first`.
    using Patch = std::pair<size_t, Value>;

    // The two halves of a copy, for a copy kept apart from its original
    // (FileRecipe). Apply returns false when the values do not match the
    // Visit list; the fields up to the mismatch are then written.
    static void Capture(const std::function<void(FieldVisitor&)>& visit, Values& values);
    static bool Apply(const std::function<void(FieldVisitor&)>& visit, const Values& values,
                      const Remap& remap, std::span<const Patch> patches = {});

    // `from` and `to` have the same dynamic type. Returns false when their
    // Visit lists did not match (a Visit that depends on state), in which
    // case `to` holds the fields up to the mismatch.
    template <class T>
    static bool Copy(T& from, T& to, const Remap& remap) {
        return CopyVisited([&](FieldVisitor& v) { from.Visit(v); },
                           [&](FieldVisitor& v) { to.Visit(v); }, remap);
    }

    static bool CopyVisited(const std::function<void(FieldVisitor&)>& visitFrom,
                            const std::function<void(FieldVisitor&)>& visitTo, const Remap& remap);
};

}  // namespace eng
