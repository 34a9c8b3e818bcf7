#pragma once
// Prefab templates loaded so far, by path relative to the assets root. A
// template is a detached tree marked with Engine::MarkTemplate; it is never
// awoken and lives as long as the engine. Load through SceneLoader::LoadPrefab.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace eng {

class PrefabCache {
  public:
    // Null when the path has not been loaded (or its template was discarded).
    GameObject* Find(std::string_view path) const;
    void Add(const std::string& path, GameObject& root);
    // The path a template root was loaded from; empty if it is not a cached root.
    std::string PathOf(const GameObject& root) const;
    size_t Count() const { return templates_.size(); }

  private:
    std::map<std::string, Ref<GameObject>, std::less<>> templates_;
};

}  // namespace eng
