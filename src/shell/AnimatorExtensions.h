#pragma once
// A one-operation utility on animators.

#include <string_view>

namespace el {

class Animator;

struct AnimatorExtensions {
  // Flips the animator's boolean parameter `name` and returns its new value.
  static bool ToggleBool(Animator& animator, std::string_view name);
};

}  // namespace el
