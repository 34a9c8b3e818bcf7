#pragma once
// One graphic as laid out for this frame: what the renderer draws and the
// pointer hits. Lists of elements are in draw order, back to front.

#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Graphic;
class Canvas;

struct UiElement {
    Graphic* graphic = nullptr;  // valid until objects change; re-collect each frame
    const Canvas* canvas = nullptr;
    Rect rect;             // screen pixels
    UiFrame frame;         // rect in the element's own space and the map to the screen
    float alpha = 1;       // product of the enclosing CanvasGroups' alphas
    bool raycast = false;  // raycastTarget, and no enclosing group blocks it
    bool interactable = true;
};

}  // namespace eng
