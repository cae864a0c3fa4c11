#pragma once
// The game scene's side of the shell's curtain: slides it away once the scene is up, on real
// time (the game opens frozen under its tutorial, at time scale 0), and takes the learner home
// (the time scale back to 1 first, so the shell's curtain and load run).

#include "platform/core/Component.h"
#include "platform/tween/EaseField.h"

namespace el::game {

class GameCurtain final : public Component {
  EL_TYPE(GameCurtain)

 public:
  float slideDuration = 0.6f;  // seconds
  float slideDelay = 0.3f;     // seconds
  Ease slideEase = Ease::InOutCubic;

  void describe(Fields& f) override {
    f("slideDuration", slideDuration);
    f("slideDelay", slideDelay);
    f("slideEase", slideEase);
  }
  void describeMethods(Methods& m) override { m("GoHome", this, &GameCurtain::GoHome); }
  void onStart() override;
  void GoHome();
};

}  // namespace el::game
