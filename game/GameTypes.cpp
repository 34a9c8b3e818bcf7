#include "game/GameTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/course/FinishPart.h"
#include "game/course/FinishStep.h"
#include "game/flow/Enviroment.h"
#include "game/flow/GameManager.h"
#include "game/flow/Loading.h"
#include "game/look/LookTypes.h"
#include "game/runner/CameraController.h"
#include "game/runner/LimbRig.h"
#include "game/runner/MaterialAnim.h"
#include "game/runner/PlayerController.h"
#include "game/runner/RagdollManager.h"
#include "game/runner/StickPart.h"
#include "game/runner/StickTypes.h"
#include "game/ui/Setting.h"
#include "game/ui/StickUpgrade.h"
#include "game/ui/UIManager.h"
#include "services/pool/PoolTypes.h"

namespace longbar {

void RegisterGameTypes(eng::TypeRegistry& registry) {
    RegisterPoolTypes(registry);
    RegisterLookTypes(registry);
    registry.RegisterComponent<Loading>();
    registry.RegisterComponent<GameManager>();
    registry.RegisterComponent<Enviroment>();
    registry.RegisterComponent<PlayerController>();
    registry.RegisterComponent<CameraController>();
    registry.RegisterComponent<RagdollManager>();
    registry.RegisterComponent<LimbRig>();
    registry.RegisterComponent<MaterialAnim>();
    registry.RegisterComponent<StickPart>();
    RegisterStickTypes(registry);
    registry.RegisterComponent<FinishStep>();
    RegisterFinishTypes(registry);
    registry.RegisterComponent<UIManager>();
    registry.RegisterComponent<Setting>();
    registry.RegisterComponent<StickUpgrade>();
}

}  // namespace longbar
