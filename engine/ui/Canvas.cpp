/*
 * Keeps a list of canvases per engine and works out the factor from reference units to pixels.
 * OnEnable adds the canvas and remembers the engine in joined_; OnDisable and the destructor both
 * go through Leave(), which clears joined_, so a second call does nothing. Scale() feeds the
 * current screen size to the static ScaleFactor().
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiTree.h"

namespace eng {

namespace {

// The active, enabled canvases of one engine, in the order they joined.
struct CanvasRegistry final : Extension {
    std::vector<Canvas*> all;
};

}  // namespace

Canvas::~Canvas() {
    Leave();
}

void Canvas::OnEnable() {
    auto& all = engine().Ext<CanvasRegistry>().all;
    // The search keeps a canvas from being listed twice if OnEnable runs while it is already in.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    joined_ = &engine();
    UiTree::MarkChanged(engine());
}

void Canvas::OnDisable() {
    Leave();
    UiTree::MarkChanged(engine());
}

// Through the engine it joined rather than engine(): when freed, the canvas's
// object may already be half gone.
void Canvas::Leave() {
    if (!joined_) return;
    if (auto* registry = joined_->FindExt<CanvasRegistry>()) {
        auto& all = registry->all;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    joined_ = nullptr;
}

const std::vector<Canvas*>& Canvas::All(const Engine& engine) {
    // Gives All() something to return by reference when the engine has no registry.
    static const std::vector<Canvas*> kNone;
    const auto* registry = engine.FindExt<CanvasRegistry>();
    return registry ? registry->all : kNone;
}

void Canvas::Visit(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortingOrder", sortingOrder);
}

float Canvas::ScaleFactor(Vec2 screen, Vec2 reference, float matchWidthOrHeight) {
    // The test is negated so that NaN sizes end up here too; zero or negative sizes have no usable
    // logarithm.
    if (!(reference.x > 0 && reference.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    const float t = Clamp01(matchWidthOrHeight);
    // For a 2160 x 1920 screen and a 1080 x 1920 reference the logs are 1 and 0, so a match of 0.5
    // gives 2^0.5, about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * t);
}

float Canvas::Scale() const {
    return ScaleFactor(ScreenRect().max, referenceResolution, matchWidthOrHeight);
}

Rect Canvas::ScreenRect() {
    return {{0, 0}, {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}};
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so the canvas does not find itself.
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

}  // namespace eng
