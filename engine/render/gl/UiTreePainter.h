#pragma once
// Paints an engine's screen-space UI (engine/ui) with a UiPainter, from the
// engine's UiTree draw list and in its order, so later elements cover
// earlier ones.
//
//   Image   a plain colour (sprite "") or a named vector sprite over its
//           rectangle, rounded corners in reference units, Filled types cut
//           to fillAmount from the edge or around the centre fillOrigin names
//   Text    DejaVu at fontSize reference units, wrapped at spaces to the
//           rectangle's width, placed by its alignment
//   Button  the graphics on the button's own object darken while a press
//           that began on the button is held over it; a button that is not
//           interactable greys out and fades, with its labels
//
// Every colour's alpha is multiplied by the enclosing CanvasGroups' alpha.
// Sizes follow the Canvas scale rule through the laid-out frames.

#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UiElement.h"

namespace eng {
class Button;
class Engine;
class GameObject;
class Image;
class InputSystem;
class Text;
}  // namespace eng

namespace eng::gl {

class UiPainter;

class UiTreePainter {
  public:
    // Reads `engine`'s draw list now and paints it; `input` (may be null)
    // gives the pointer for the pressed look.
    void Paint(Engine& engine, const InputSystem* input, UiPainter& painter);
    // Paints elements laid out elsewhere (UiSystem::Elements, tests).
    void Paint(const std::vector<UiElement>& elements, const InputSystem* input,
               UiPainter& painter);

    int ElementsPainted() const { return painted_; }

    // The colour a graphic of a button is drawn with.
    static Color ButtonLook(const Color& color, bool pressed, bool interactable, bool ownGraphic);

  private:
    void TrackPress(const std::vector<UiElement>& elements, const InputSystem* input);
    void PaintImage(const Image& image, const UiElement& e, const Color& c, UiPainter& painter);
    void PaintText(const Text& text, const UiElement& e, const Color& c, UiPainter& painter);

    std::vector<std::string_view> lines_;
    Ref<Button> pressed_;  // where the held press began, while it is held
    int painted_ = 0;
};

}  // namespace eng::gl
