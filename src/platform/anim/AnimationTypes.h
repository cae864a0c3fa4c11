#pragma once
// Registers the animation kinds content may name: the Animator and ParticleSystem behaviours and
// the AnimationClip and AnimatorController assets.

namespace el {

void registerAnimationTypes();

}  // namespace el
