#include "game/flow/Enviroment.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace longbar {

void Enviroment::Visit(eng::FieldVisitor& v) {
    v.Field("EnvCount", EnvCount);
}

void Enviroment::Awake() {
    Instance = this;
    engine().KeepAcrossLoads(gameObject());
}

void Enviroment::SetEnviromentType(EnviromentType type) {
    CurrentType = type;
    engine().GetTrace().Emit("environment", "type", static_cast<int>(type));
}

}  // namespace longbar
