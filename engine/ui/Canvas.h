#pragma once
// The root of a screen-space UI tree: it covers the whole screen, and sizes
// and offsets of the RectTransforms under it are in reference units, scaled
// to pixels by one factor.
//
// Scale rule (ScaleFactor): a blend, in log space, of the width ratio and the
// height ratio of the screen to the reference resolution:
//     scale = 2 ^ lerp(log2(width / ref.x), log2(height / ref.y), matchWidthOrHeight)
// matchWidthOrHeight 0 scales by width only, 1 by height only; the default
// 0.5 keeps a portrait layout usable both on tall phones and in a wide
// desktop window. On a screen of the reference's shape every blend gives the
// same factor (1080 x 1920 -> 1, 540 x 960 -> 0.5).
//
// Canvases draw (and take pointer hits) in sortingOrder, higher on top; at
// equal order, the one created later is on top. A Canvas below another Canvas
// is part of the outer one's tree.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas final : public Component {
    LB_COMPONENT(Canvas)

  public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    ~Canvas() override;
    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The one place where the scale rule lives.
    static float ScaleFactor(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    // Pixels per reference unit on the current screen (Screen::Width/Height).
    float Scale() const;
    // The screen, in pixels.
    static Rect ScreenRect();

    // True when no ancestor holds a Canvas.
    bool IsRootCanvas() const;
    // Every active, enabled Canvas of the engine: they join in OnEnable and
    // leave in OnDisable and when freed.
    static const std::vector<Canvas*>& All(const Engine& engine);
    // Canvases of one sorting order draw in creation order.
    uint64_t Sequence() const { return CreationSeq(); }

  private:
    void Leave();

    Engine* joined_ = nullptr;  // the engine whose registry holds this canvas
};

}  // namespace eng
