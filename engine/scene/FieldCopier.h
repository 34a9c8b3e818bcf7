#pragma once
// Copies authored fields from one instance of a type to another through the
// type's single Visit list; Instantiate uses it for every copied component.
// Object references go through a remap, so that references inside the copied
// tree land on the copies and references outside stay as they are.

#include <functional>

#include "engine/core/FieldVisitor.h"

namespace eng {

class FieldCopier {
  public:
    // Maps an original referenced object to the object the copy refers to.
    using Remap = std::function<Object*(Object*)>;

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
