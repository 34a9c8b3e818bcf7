#pragma once
// One graphic as laid out for this frame: what the renderer draws and the
// pointer hits. Lists of elements are in draw order, back to front.

#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Button;
class Canvas;
class Graphic;
class Image;
class Text;

struct UiElement {
    Graphic* graphic = nullptr;      // valid until objects change; re-read the list each frame
    const Canvas* canvas = nullptr;  // the root canvas of its tree
    // The graphic again when it is one of these, so drawing needs no type tests.
    const Image* image = nullptr;
    const Text* text = nullptr;
    // The nearest Button on the graphic's object or above it inside its tree,
    // enabled or not; a label on a button greys out with it.
    const Button* button = nullptr;
    Rect rect;             // screen pixels
    UiFrame frame;         // rect in the element's own space and the map to the screen
    float alpha = 1;       // product of the enclosing CanvasGroups' alphas
    bool raycast = false;  // raycastTarget, and no enclosing group blocks it
    bool interactable = true;

    bool operator==(const UiElement&) const = default;
};

}  // namespace eng
