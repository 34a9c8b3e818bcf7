/*
 * Prepares the finish zone in two stages. Awake publishes the instance and shows the scenery
 * variant that matches the current environment; Start later moves the rail pairs by random
 * amounts.
 */
#include "game/course/FinishStep.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"

namespace longbar {

void FinishStep::Visit(eng::FieldVisitor& v) {
    v.Field("Rails", Rails);
    v.Field("MaxDelta", MaxDelta);
    v.Field("City_1", City_1);
    v.Field("City_2", City_2);
    v.Field("Cloud", Cloud);
}

void FinishStep::Awake() {
    Instance = this;
    Enviroments.clear();
    Enviroments[EnviromentType::City_1] = City_1.Get();
    Enviroments[EnviromentType::City_2] = City_2.Get();
    Enviroments[EnviromentType::Cloudy] = Cloud.Get();
    // Without a switcher (a test course) the variants keep their authored state.
    const Enviroment* environment = Enviroment::Instance;
    if (!environment) return;
    for (auto& [type, variant] : Enviroments) {
        // At most one variant stays on: with City_1 in effect, City_2 and Cloud are switched off.
        if (variant) variant->SetActive(type == environment->CurrentType);
    }
    engine().GetTrace().Emit("finish_variant", "type", static_cast<int>(environment->CurrentType));
}

void FinishStep::Start() {
    // Integer division leaves an odd last rail where it was authored: 7 rails make 3 pairs.
    const size_t pairs = Rails.size() / 2;
    for (size_t k = 0; k < pairs; ++k) {
        // One draw serves both rails, which keeps the gap between them. With draws of 1.5 and 1.2,
        // pair 0 moves by -1.5 and pair 1 by +1.2.
        const float shift = PairShift(static_cast<int>(k), eng::Random::Range(kMinDelta, MaxDelta));
        for (size_t i = 2 * k; i < 2 * k + 2; ++i) {
            eng::Transform* rail = Rails[i];
            if (!rail) continue;
            eng::Vec3 position = rail->LocalPosition();
            position.x += shift;
            rail->SetLocalPosition(position);
        }
        engine().GetTrace().Emit("rail_shift", "pair", static_cast<int>(k), "shift", shift);
    }
}

}  // namespace longbar
