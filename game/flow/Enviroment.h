#pragma once
// The scenery switcher, which survives scene loads. The level sequence tells
// it which scenery a level shows; the sceneries themselves (sky, fog, props)
// join it later.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace longbar {

enum class EnviromentType { City_1 = 0, City_2 = 1, Cloudy = 2 };

class Enviroment : public eng::Behaviour {
    LB_COMPONENT(Enviroment)

  public:
    static inline eng::Ref<Enviroment> Instance;

    // The sceneries the level-number rule cycles through (the cloudy one is
    // chosen by its own rule).
    int EnvCount = 2;
    EnviromentType CurrentType = EnviromentType::City_1;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void SetEnviromentType(EnviromentType type);
};

}  // namespace longbar
