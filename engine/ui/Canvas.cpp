#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"

namespace eng {

namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}

uint64_t gNextSequence = 0;

void Leave(Canvas* canvas) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), canvas), all.end());
}

}  // namespace

Canvas::Canvas() : sequence_(++gNextSequence) {}

Canvas::~Canvas() {
    Leave(this);
}

void Canvas::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) {
        Registry().push_back(this);
    }
}

void Canvas::OnDisable() {
    Leave(this);
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::Visit(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortingOrder", sortingOrder);
}

float Canvas::ScaleFactor(Vec2 screen, Vec2 reference, float matchWidthOrHeight) {
    if (!(reference.x > 0 && reference.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    const float t = Clamp01(matchWidthOrHeight);
    return std::exp2(byWidth + (byHeight - byWidth) * t);
}

float Canvas::Scale() const {
    return ScaleFactor(ScreenRect().max, referenceResolution, matchWidthOrHeight);
}

Rect Canvas::ScreenRect() {
    return {{0, 0}, {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}};
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

}  // namespace eng
