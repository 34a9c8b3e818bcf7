#pragma once
// Registers the animation components (Animation, Animator) and assets
// (AnimationClip, AnimatorController) with a type registry.

namespace eng {

class TypeRegistry;

void RegisterAnimTypes(TypeRegistry& registry);

}  // namespace eng
