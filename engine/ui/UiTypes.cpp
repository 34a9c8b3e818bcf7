/*
 * Passes each UI component type to the given registry through its RegisterComponent template,
 * which needs the full class definitions included here; the header gets by with a forward
 * declaration.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

void RegisterUiTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Canvas>();
    registry.RegisterComponent<RectTransform>();
    registry.RegisterComponent<Image>();
    registry.RegisterComponent<Text>();
    registry.RegisterComponent<Button>();
    registry.RegisterComponent<CanvasGroup>();
}

}  // namespace eng
