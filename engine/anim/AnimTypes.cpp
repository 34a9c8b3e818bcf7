/*
 * Makes the animation types known to a registry: components by their C++ type alone, assets
 * together with the type name held in their kTypeName.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

void RegisterAnimTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Animation>();
    registry.RegisterComponent<Animator>();
    registry.RegisterAsset<AnimationClip>(AnimationClip::kTypeName);
    registry.RegisterAsset<AnimatorController>(AnimatorController::kTypeName);
}

}  // namespace eng
