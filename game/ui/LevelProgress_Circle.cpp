/*
 * Keeps one level ring alive across loads and eases its fill towards perc_virtual. Awake settles
 * which copy stays, Update moves the fill, and RefreshAll starts a new level from zero.
 */
#include "game/ui/LevelProgress_Circle.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace longbar {

void LevelProgress_Circle::Visit(eng::FieldVisitor& v) {
    v.Field("fillImage", fillImage);
    v.Field("num1_text", num1_text);
    v.Field("num2_text", num2_text);
    v.Field("perc_virtual", perc_virtual);
    v.Field("isTestNum", isTestNum);
    v.Field("testLevel", testLevel);
}

void LevelProgress_Circle::Awake() {
    if (instance && instance.Get() != this) {
        engine().Destroy(&gameObject());
        return;
    }
    instance = this;
    engine().KeepAcrossLoads(gameObject());
}

void LevelProgress_Circle::Update() {
    if (instance.Get() != this) return;
    if (eng::Image* fill = fillImage) {
        // The step is per frame, not per second: with a target of 1 the fill goes 0, 0.1, 0.19,
        // 0.271.
        fill->fillAmount += (perc_virtual - fill->fillAmount) * 0.1f;
    }
}

void LevelProgress_Circle::RefreshAll(int levelNum) {
    const int shown = isTestNum ? testLevel : levelNum;
    if (eng::Text* now = num1_text) now->text = std::to_string(shown);
    if (eng::Text* next = num2_text) next->text = std::to_string(static_cast<long long>(shown) + 1);
    if (eng::Image* fill = fillImage) fill->fillAmount = 0;
    // Cleared with the fill, or the ring would ease back to the old level's target.
    perc_virtual = 0;
}

}  // namespace longbar
