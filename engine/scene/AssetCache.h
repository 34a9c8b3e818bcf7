#pragma once
// Data assets loaded so far, by path relative to the assets root. Each file
// is read once per engine and the one object is shared by every field that
// names it. Load through SceneLoader::LoadAsset.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FieldVisitor.h"

namespace eng {

class AssetCache {
  public:
    std::shared_ptr<DataAsset> Find(std::string_view path) const;
    void Add(const std::string& path, std::shared_ptr<DataAsset> asset);
    size_t Count() const { return assets_.size(); }

  private:
    std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> assets_;
};

}  // namespace eng
