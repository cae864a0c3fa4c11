/*
 * Registers the behaviours by class and the assets as a type name paired with the reader function
 * that loads a file of that type.
 */
#include "platform/anim/AnimationTypes.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Registry.h"

namespace el {

void registerAnimationTypes() {
  registerBehaviour<Animator>();
  registerBehaviour<ParticleSystem>();
  Registry::addAsset(AnimationClip::kTypeName, readAnimationClip);
  Registry::addAsset(AnimatorController::kTypeName, readAnimatorController);
}

}  // namespace el
