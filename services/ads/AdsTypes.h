#pragma once
// Registers the advertising components.

namespace eng {
class TypeRegistry;
}

namespace longbar {

void RegisterAdsTypes(eng::TypeRegistry& registry);

}  // namespace longbar
