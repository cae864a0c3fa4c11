#pragma once
// Counts the game time (scaled: it stops while a panel holds the time scale at 0) on a label as
// "hh:mm:ss:ff" until the game is complete. Reset after the scene's first fixed step.

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace el::game {

class GameTimer final : public Component {
  EL_TYPE(GameTimer)

 public:
  Ref<Label> timeLabel;
  static float elapsedTime;  // game seconds

  void describe(Fields& f) override { f("timeLabel", timeLabel); }
  void onStart() override;
  void onFrame() override { UpdateTime(); }
  void UpdateTime();

 private:
  Task reset();
};

}  // namespace el::game
