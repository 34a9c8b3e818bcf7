/*
 * Keeps one scenery switcher alive and applies the scenery it is asked for. Awake must run first:
 * it fills the map that SetEnviromentType searches and subscribes to scene loads, which then move
 * the object to the runner. OnDestroy ends that subscription.
 */
#include "game/flow/Enviroment.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "game/runner/PlayerController.h"

namespace longbar {

void EnviromentData::Visit(eng::FieldVisitor& v) {
    v.Field("Props", Props);
    v.Field("FogColor", FogColor);
    v.Field("SkyboxMat", SkyboxMat);
}

void Enviroment::Visit(eng::FieldVisitor& v) {
    v.Field("City_1", City_1);
    v.Field("City_2", City_2);
    v.Field("Cloudy", Cloudy);
}

void Enviroment::Awake() {
    engine().KeepAcrossLoads(gameObject());
    Instance = this;
    // The map holds copies, so a later change to City_1, City_2 or Cloudy does not reach it.
    Enviroments = {{EnviromentType::City_1, City_1},
                   {EnviromentType::City_2, City_2},
                   {EnviromentType::Cloudy, Cloudy}};
    EnvCount = static_cast<int>(Enviroments.size()) - 1;
    // The callback captures this, so the subscription must not outlive the component.
    loadedSubscription_ = eng::SceneManager::SubscribeSceneLoaded(
        [this](int, const std::string&) { FollowRunner(); });
}

void Enviroment::OnDestroy() {
    if (loadedSubscription_ != 0) eng::SceneManager::UnsubscribeSceneLoaded(loadedSubscription_);
    loadedSubscription_ = 0;
}

void Enviroment::SetEnviromentType(EnviromentType type) {
    CurrentType = type;
    // Hides every set of props before showing one, so the previous scenery does not stay visible
    // and props shared by two entries end up shown.
    for (auto& [key, data] : Enviroments) {
        if (data.Props) data.Props->SetActive(false);
    }
    const auto found = Enviroments.find(type);
    if (found != Enviroments.end()) SetEnviroment(found->second);
    engine().GetTrace().Emit("environment", "type", static_cast<int>(type));
}

void Enviroment::SetEnviroment(const EnviromentData& data) {
    if (data.Props) data.Props->SetActive(true);
    eng::RenderSettings& settings = eng::RenderSettings::Current();
    settings.skybox = data.SkyboxMat;
    settings.fogColor = data.FogColor;
    settings.fog = true;
    // Linear fog thickens evenly between the two distances: none at 50, half at 150, full at 250.
    settings.fogMode = eng::FogMode::Linear;
    settings.fogStartDistance = kFogStart;
    settings.fogEndDistance = kFogEnd;
}

void Enviroment::FollowRunner() {
    PlayerController* runner = PlayerController::Instance;
    // A scene without a runner leaves the switcher where it was.
    if (!runner) return;
    transform().SetPosition(runner->transform().Position());
}

}  // namespace longbar
