#pragma once
// The motion scene's entry and its home button.

#include "platform/core/Component.h"

namespace el {

class MotionScript final : public Component {
  EL_TYPE(MotionScript)

 public:
  void describeMethods(Methods& m) override { m("GoHome", this, &MotionScript::GoHome); }
  // Puts the shell in its splash look (no follow-up), as every scene left from the home menu is.
  void onStart() override;
  // Home through the shell's curtain; without a shell (the scene started on its own), straight.
  void GoHome();
};

}  // namespace el
