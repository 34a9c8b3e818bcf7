#pragma once
// The outcome of loading a scene, a prefab or an asset: either what was
// loaded or one message naming the file, the object path and the field, so
// that the simulator can exit non-zero with it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace eng {

class GameObject;

struct LoadResult {
    std::string error;                 // empty on success
    std::vector<GameObject*> roots;    // a scene's top-level objects; a prefab's template root
    std::shared_ptr<DataAsset> asset;  // a loaded data asset

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
    static LoadResult Failure(std::string message) {
        LoadResult r;
        r.error = std::move(message);
        return r;
    }
};

}  // namespace eng
