/*
 * Computes where an element lies by laying out its ancestors from the top down. FrameOf() starts
 * Resolve(), which climbs to the top of the hierarchy and, on the way back, lets each
 * RectTransform turn its parent's frame into its own through ChildFrame(). Frames are not kept
 * between calls, so each query repeats the walk.
 */
#include "engine/ui/RectTransform.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace eng {

namespace {

// Lays out `t` and its ancestors from the top; true when a root Canvas is at
// or above `t`.
bool Resolve(const Transform& t, UiFrame& frame) {
    bool underCanvas = false;
    if (const Transform* parent = t.Parent()) {
        underCanvas = Resolve(*parent, frame);
    } else {
        frame = UiFrame{Canvas::ScreenRect()};
    }
    const GameObject& go = t.gameObject();
    // Only the outermost canvas resets the frame, dropping any scale or offset gathered above it;
    // a canvas nested inside it is laid out by its RectTransform like other elements.
    if (!underCanvas) {
        if (const Canvas* canvas = go.GetComponent<Canvas>()) {
            frame = UiFrame{Canvas::ScreenRect()};
            frame.canvasScale = canvas->Scale();
            return true;
        }
    }
    if (const RectTransform* rt = go.GetComponent<RectTransform>()) frame = rt->ChildFrame(frame);
    return underCanvas;
}

}  // namespace

Rect UiFrame::ScreenRect() const {
    Rect r{ToScreen(rect.min), ToScreen(rect.max)};
    // A negative scale mirrors the element; it still covers the same area.
    if (scale.x < 0) std::swap(r.min.x, r.max.x);
    if (scale.y < 0) std::swap(r.min.y, r.max.y);
    return r;
}

void RectTransform::Visit(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("sizeDelta", sizeDelta);
    v.Field("anchoredPosition", anchoredPosition);
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent) const {
    const Rect& p = parent.rect;
    const Vec2 parentSize = p.Size();
    const float s = parent.canvasScale;
    const Vec2 boxMin = p.min + anchorMin * parentSize;
    const Vec2 boxMax = p.min + anchorMax * parentSize;
    // With both anchors at 0.5 the box is a single point, so a sizeDelta of 100 at canvas scale
    // 0.5 gives a size of 50.
    const Vec2 size = (boxMax - boxMin) + sizeDelta * s;
    const Vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot + anchoredPosition * s;

    UiFrame frame;
    frame.rect = {pivotPoint - pivot * size, pivotPoint + (Vec2(1, 1) - pivot) * size};
    frame.canvasScale = s;
    // Own scale about the pivot, then the parent's map.
    const Vec3& ls = transform().LocalScale();
    const Vec2 k{ls.x, ls.y};
    frame.scale = parent.scale * k;
    // Keeps the pivot where the parent's map puts it. With an identity parent, a pivot at 100 and
    // own scale 2, the offset is 100 * (1 - 2) = -100, and the pivot maps to 100 * 2 - 100 = 100.
    frame.offset = parent.offset + parent.scale * pivotPoint * (Vec2(1, 1) - k);
    return frame;
}

UiFrame RectTransform::ComputeFrame() const {
    return FrameOf(transform());
}

UiFrame RectTransform::FrameOf(const Transform& t) {
    UiFrame frame;
    Resolve(t, frame);
    return frame;
}

// The pivot is left alone: with no offsets it does not affect the rectangle, but local scale still
// works about it.
void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::OnEnable() {
    UiTree::MarkChanged(engine());
}

void RectTransform::OnDisable() {
    UiTree::MarkChanged(engine());
}

}  // namespace eng
