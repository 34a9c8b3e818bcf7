#pragma once
// Registers the render components and the Material asset with the scene
// loader's registry.

namespace eng {
class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);
}  // namespace eng
