#include "game/look/BootSplash.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Image.h"

namespace longbar {

void BootSplash::Visit(eng::FieldVisitor& v) {
    v.Field("Bar", Bar);
    v.Field("Duration", Duration);
}

void BootSplash::Start() {
    elapsed_ = 0;
    if (Bar) Bar->fillAmount = 0;
    engine().GetTrace().Emit("effect", "name", "boot_splash");
}

void BootSplash::Update() {
    elapsed_ += eng::Time::DeltaTime();
    // Eased so the bar starts briskly and settles into full as the wait ends.
    const float t = std::clamp(elapsed_ / std::max(Duration, 0.01f), 0.0f, 1.0f);
    if (Bar) Bar->fillAmount = 1 - (1 - t) * (1 - t);
}

}  // namespace longbar
