/*
 * Paints a laid-out list of UI elements, in list order, through a UiPainter. Each Paint first
 * updates which button the held press began on, then works out every element's colour from its
 * graphic, its group alpha and its owning button before handing it to the image or text code. The
 * press is carried from frame to frame in pressed_, so Paint has to run in the frame the pointer
 * goes down for that press to show.
 */
#include "engine/render/gl/UiTreePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/gl/UiPainter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace eng::gl {

namespace {

constexpr float kLineHeight = 1.15f;    // of the font size
constexpr float kPressedShade = 0.78f;  // a held button darkens by this much
constexpr float kDisabledAlpha = 0.5f;

// The button a press at `hit` reaches: the first one from the hit upwards.
Button* ButtonAbove(GameObject* hit) {
    // The climb stops at the first button even if it is not interactable, so a disabled button
    // shields one further up. A null hit gives null.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent()) {
        if (Button* b = t->gameObject().GetComponent<Button>()) return b;
    }
    return nullptr;
}

GameObject* HitAt(const std::vector<UiElement>& elements, Vec2 p) {
    const UiElement* e = UiTree::Raycast(elements, p);
    return e ? &e->graphic->gameObject() : nullptr;
}

float Width(const Font& font, std::string_view text, float size) {
    return font.Measure(text, size);
}

}  // namespace

Color UiTreePainter::ButtonLook(const Color& color, bool pressed, bool interactable,
                                bool ownGraphic) {
    Color c = color;
    if (!interactable) {
        if (ownGraphic) {
            // Half way to grey keeps the button's hue recognisable.
            const float grey = (c.r + c.g + c.b) / 3;
            // For (0.9, 0.3, 0.3) grey is 0.5, giving (0.7, 0.4, 0.4). Labels skip this step and
            // only fade, and a button that is not interactable never takes the pressed shade.
            c.r = (c.r + grey) * 0.5f;
            c.g = (c.g + grey) * 0.5f;
            c.b = (c.b + grey) * 0.5f;
        }
        c.a *= kDisabledAlpha;
    } else if (pressed && ownGraphic) {
        c.r *= kPressedShade;
        c.g *= kPressedShade;
        c.b *= kPressedShade;
    }
    return c;
}

void UiTreePainter::Paint(Engine& engine, const InputSystem* input, UiPainter& painter) {
    Paint(UiTree::Of(engine).Elements(), input, painter);
}

void UiTreePainter::TrackPress(const std::vector<UiElement>& elements, const InputSystem* input) {
    // Releasing the pointer, or having no input, forgets the press.
    if (!input || !input->PointerHeld()) {
        pressed_ = nullptr;
        return;
    }
    // The button is chosen only in this frame, so dragging a held pointer onto another button does
    // not press that one. The down position is used because the pointer may have moved since.
    if (input->PointerWentDown()) {
        Button* b = ButtonAbove(HitAt(elements, input->PointerDownPosition()));
        pressed_ = b && b->IsInteractable() ? b : nullptr;
    }
}

void UiTreePainter::Paint(const std::vector<UiElement>& elements, const InputSystem* input,
                          UiPainter& painter) {
    painted_ = 0;
    TrackPress(elements, input);
    // Pressed shows only while the held pointer is still over the button it
    // began on, which is exactly when releasing would click it.
    const Button* pressedNow = nullptr;
    if (Button* b = pressed_.Get(); b && input) {
        // Going through ButtonAbove again lets a label inside the button count as the button.
        if (ButtonAbove(HitAt(elements, input->PointerPosition())) == b) pressedNow = b;
    }

    for (const UiElement& e : elements) {
        const Graphic& g = *e.graphic;
        Color c = g.color;
        // Group alpha applies before the button's look, so the two multiply: 0.8 in a group at 0.5
        // is 0.4, and 0.2 on a disabled button.
        c.a *= e.alpha;
        // The button that owns what is drawn here; a disabled one gives no look.
        if (const Button* b = e.button; b && b->Enabled()) {
            // Tells the button's own graphic from labels on child objects, which do not darken.
            const bool own = &b->gameObject() == &g.gameObject();
            c = ButtonLook(c, b == pressedNow, b->IsInteractable(), own);
        }
        // This is about half a step of an 8-bit channel, too faint to show.
        if (c.a <= 0.002f) continue;
        if (e.image) {
            PaintImage(*e.image, e, c, painter);
        } else if (e.text) {
            PaintText(*e.text, e, c, painter);
        } else {
            continue;
        }
        // Counts elements handed on, so text too small to draw is still counted.
        ++painted_;
    }
}

void UiTreePainter::PaintImage(const Image& image, const UiElement& e, const Color& c,
                               UiPainter& painter) {
    const Rect& r = e.rect;
    float x = r.min.x, y = r.min.y, w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return;
    // The smaller axis scale keeps corners circular under uneven scaling, and fabs allows for
    // mirrored axes: canvas scale 2 with scale (1.5, -1) gives 2, so rounding 8 becomes 16 pixels.
    const float unit =
        e.frame.canvasScale * std::min(std::fabs(e.frame.scale.x), std::fabs(e.frame.scale.y));
    const float radius = std::max(0.0f, image.rounded) * unit;

    // A filled image is drawn as a plain shape; its sprite name is not consulted.
    if (image.type == ImageType::Filled) {
        const float amount = image.VisibleFill();
        if (amount <= 0) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                // Origin 1 keeps the right edge fixed. The shift needs the full width, so it comes
                // before w shrinks: 200 wide at 0.25 moves x by 150 and leaves 50.
                if (image.fillOrigin == 1) x += w * (1 - amount);
                w *= amount;
                break;
            case FillMethod::Vertical:
                // Here origin 1 keeps the top edge fixed, as y runs up.
                if (image.fillOrigin == 1) y += h * (1 - amount);
                h *= amount;
                break;
            case FillMethod::Radial360:
                // The pie takes the shorter side as its diameter, and fillOrigin passes straight
                // through as the starting quarter.
                painter.RadialFill(x + w * 0.5f, y + h * 0.5f, std::min(w, h) * 0.5f, amount,
                                   image.fillOrigin, image.fillClockwise, c);
                return;
        }
        if (radius > 0) {
            painter.RoundedRect(x, y, w, h, radius, c);
        } else {
            painter.Rect(x, y, w, h, c);
        }
        return;
    }
    if (!image.sprite.empty()) {
        if (image.preserveAspect) {
            // Fits a centred square: a 100 by 40 box gives 40 by 40, moved right by 30.
            const float side = std::min(w, h);
            x += (w - side) * 0.5f;
            y += (h - side) * 0.5f;
            w = h = side;
        }
        painter.Sprite(image.sprite, x, y, w, h, c);
    } else if (radius > 0) {
        painter.RoundedRect(x, y, w, h, radius, c);
    } else {
        painter.Rect(x, y, w, h, c);
    }
}

void UiTreePainter::PaintText(const Text& text, const UiElement& e, const Color& c,
                              UiPainter& painter) {
    if (text.text.empty()) return;
    // Only the vertical scale sizes the glyphs; a horizontal scale does not stretch them.
    const float size =
        static_cast<float>(text.fontSize) * e.frame.canvasScale * std::fabs(e.frame.scale.y);
    if (size < 1) return;
    const Rect& r = e.rect;
    const Font& font = painter.GetFont();

    // Lines: the authored breaks, then greedy wrapping at spaces so a label
    // stays inside its box; a single word wider than the box overflows.
    lines_.clear();
    // The lines are views into the text's own string, so they hold good only while that string is
    // unchanged.
    std::string_view all = text.text;
    while (true) {
        const size_t nl = all.find('\n');
        std::string_view para = all.substr(0, nl);
        while (!para.empty()) {
            size_t take = para.size();
            if (Width(font, para, size) > r.Width()) {
                size_t fit = 0;
                // Measures the prefix before each space and keeps the last that fits. If "go to"
                // fits but "go to town" does not, fit ends at 5.
                for (size_t sp = para.find(' '); sp != std::string_view::npos;
                     sp = para.find(' ', sp + 1)) {
                    if (Width(font, para.substr(0, sp), size) > r.Width()) break;
                    fit = sp;
                }
                if (fit > 0) take = fit;
            }
            lines_.push_back(para.substr(0, take));
            // The extra one drops the space at the break, leaving "town"; min covers the last
            // piece, which has no space after it.
            para.remove_prefix(std::min(para.size(), take + 1));
        }
        if (nl == std::string_view::npos) break;
        all.remove_prefix(nl + 1);
    }

    // The alignments count along rows from the upper left: 5 is row 1, column 2, the middle right.
    const int anchor = static_cast<int>(text.alignment);
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const float lineHeight = size * kLineHeight;
    const float blockHeight = lineHeight * static_cast<float>(lines_.size());
    float top = r.max.y;
    // Three lines at size 20 are 23 high each and 69 together, so a box centred at 150 has its top
    // line start at 184.5.
    if (row == 1) top = r.Center().y + blockHeight * 0.5f;
    if (row == 2) top = r.min.y + blockHeight;
    const TextAlign align = column == 0   ? TextAlign::Left
                            : column == 1 ? TextAlign::Center
                                          : TextAlign::Right;
    // This is the point Text aligns each line about, so no line is measured again here.
    const float px = column == 0 ? r.min.x : column == 1 ? r.Center().x : r.max.x;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const float boxBottom = top - lineHeight * static_cast<float>(i + 1);
        // Capitals centred in the line's box, as TextInBox places one line.
        const float baseline = boxBottom + (lineHeight - size * font.Ascent()) * 0.5f;
        painter.Text(lines_[i], px, baseline, size, c, align);
    }
}

}  // namespace eng::gl
