/*
 * Fills one registry with the game's component types, which is what lets scene and prefab files
 * name them. Some types are registered here directly; the rest come through group functions such
 * as RegisterCourseTypes, which write into the same registry. A new component needs a line here or
 * in one of those groups.
 */
#include "game/GameTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/course/CourseTypes.h"
#include "game/course/FinishPart.h"
#include "game/course/FinishStep.h"
#include "game/flow/Enviroment.h"
#include "game/flow/GameManager.h"
#include "game/flow/Loading.h"
#include "game/runner/CameraController.h"
#include "game/runner/LimbRig.h"
#include "game/runner/MaterialAnim.h"
#include "game/runner/PlayerController.h"
#include "game/runner/RagdollManager.h"
#include "game/runner/StickPart.h"
#include "game/runner/StickTypes.h"
#include "game/ui/GameUiTypes.h"
#include "services/pool/PoolTypes.h"
#include "services/remote/RemoteTypes.h"

namespace longbar {

void RegisterGameTypes(eng::TypeRegistry& registry) {
    RegisterPoolTypes(registry);
    RegisterRemoteTypes(registry);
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
    // FinishStep needs its own line because RegisterFinishTypes below covers only FinishPart, the
    // tile of the stair.
    registry.RegisterComponent<FinishStep>();
    RegisterFinishTypes(registry);
    // Adds MovingObstacle, Treadmill, Teleport and CollidersMassager.
    RegisterCourseTypes(registry);
    RegisterGameUiTypes(registry);
}

}  // namespace longbar
