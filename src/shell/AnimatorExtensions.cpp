/*
 * Negates a named animator flag by reading it, then writing back the opposite.
 */
#include "shell/AnimatorExtensions.h"

#include "platform/anim/Animator.h"

namespace el {

bool AnimatorExtensions::ToggleBool(Animator& animator, std::string_view name) {
  const bool now = !animator.getBool(name);
  animator.setBool(name, now);
  return now;
}

}  // namespace el
