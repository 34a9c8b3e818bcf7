#pragma once
// The scenery switcher, which survives scene loads. Each level gets one of
// three sceneries (a set of props, a sky and a fog colour); the level sequence
// picks which, and after every load the switcher moves to the new runner so
// the props stand around that level's course.

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace longbar {

enum class EnviromentType { City_1 = 0, City_2 = 1, Cloudy = 2 };

// One scenery, authored in the boot scene.
struct EnviromentData {
    eng::Ref<eng::GameObject> Props;
    eng::Color FogColor{0.75f, 0.85f, 0.95f, 1};
    eng::AssetRef<eng::Material> SkyboxMat;

    void Visit(eng::FieldVisitor& v);
};

class Enviroment : public eng::Behaviour {
    LB_COMPONENT(Enviroment)

  public:
    static constexpr float kFogStart = 50;
    static constexpr float kFogEnd = 250;

    static inline eng::Ref<Enviroment> Instance;

    EnviromentData City_1;
    EnviromentData City_2;
    EnviromentData Cloudy;
    std::map<EnviromentType, EnviromentData> Enviroments;
    // The sceneries that take turns by blocks of level numbers: every entry
    // but the last, the cloudy one, which only its own rule picks.
    int EnvCount = 0;
    EnviromentType CurrentType = EnviromentType::City_1;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void SetEnviromentType(EnviromentType type);
    void SetEnviroment(const EnviromentData& data);

  private:
    // Stands the switcher where the new level's runner starts.
    void FollowRunner();

    int loadedSubscription_ = 0;
};

}  // namespace longbar
