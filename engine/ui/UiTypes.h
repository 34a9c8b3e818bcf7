#pragma once

namespace eng {

class TypeRegistry;

// Canvas, RectTransform, Image, Text, Button, CanvasGroup.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace eng
