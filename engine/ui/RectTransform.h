#pragma once
// Placement of a UI element inside its parent's rectangle. It sits next to
// the object's Transform, whose hierarchy it follows; the Transform's local
// scale (x, y) scales the element and its children about the element's
// pivot. The Transform's position and rotation are not used by the UI.
//
//   anchorMin, anchorMax   corners of the anchor box, as fractions of the
//                          parent rectangle (0,0 bottom-left, 1,1 top-right)
//   pivot                  the point of the element, as a fraction of its own
//                          size, that anchoredPosition places
//   sizeDelta              size minus the anchor box's size, reference units
//   anchoredPosition       offset of the pivot from the pivot's point in the
//                          anchor box, reference units
//
// So the element's size is (anchorMax - anchorMin) * parentSize + sizeDelta *
// scale, and with equal anchors it is just sizeDelta * scale. Reference units
// become pixels by the root Canvas's Scale(). The root Canvas's own object
// covers the screen whatever its RectTransform says; an object without a
// RectTransform inside a canvas takes its parent's rectangle; a RectTransform
// with no Canvas above it is laid out against the screen at scale 1.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace eng {

// A laid-out element: its rectangle in its own unscaled space and the map
// from that space to screen pixels (p * scale + offset), which carries the
// scales of the element and its ancestors.
struct UiFrame {
    Rect rect;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    float canvasScale = 1;  // pixels per reference unit
    Vec2 ToScreen(Vec2 p) const { return p * scale + offset; }
    Rect ScreenRect() const;
    bool operator==(const UiFrame&) const = default;
};

class RectTransform final : public Component {
    LB_COMPONENT(RectTransform)

  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    void Visit(FieldVisitor& v) override;
    // Tell the draw list (UiTree).
    void OnEnable() override;
    void OnDisable() override;

    // Where the element is on the screen now, in pixels.
    Rect ScreenRect() const { return ComputeFrame().ScreenRect(); }
    // The same with the map to the screen, walking up to the root Canvas.
    UiFrame ComputeFrame() const;
    // This element's frame inside a laid-out parent.
    UiFrame ChildFrame(const UiFrame& parent) const;
    // Stretches the element over its parent (anchors 0..1, no offsets).
    void StretchToParent();

    // The frame of any object under a canvas, by the rules above.
    static UiFrame FrameOf(const Transform& t);
};

}  // namespace eng
