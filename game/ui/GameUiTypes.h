#pragma once

namespace eng {
class TypeRegistry;
}

namespace longbar {

// The screens around the run: HUD, settings, indicators, toasts.
void RegisterGameUiTypes(eng::TypeRegistry& registry);

}  // namespace longbar
