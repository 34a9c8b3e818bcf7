#pragma once
// Layer names from the settings of the current engine's physics world; with
// no world only layer 0 has a name ("Default"). A name lives as long as the
// settings it came from.

#include <initializer_list>
#include <string_view>

namespace eng {

class LayerMask {
  public:
    static constexpr int kLayerCount = 32;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string_view LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
};

}  // namespace eng
