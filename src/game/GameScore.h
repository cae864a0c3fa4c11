#pragma once
// The score: a fill earns `fullScore` less 500 for every whole second past five since the last
// scored fill (at least 500 from 14 s on); a detach costs `fullScore`. The score never goes below
// 0 and stands still once the game is complete. Time is game time (it stops with the time scale).

#include "game/StaticSubscription.h"
#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace el::game {

class GameScore final : public Component {
  EL_TYPE(GameScore)

 public:
  Ref<Label> scoreLabel;
  int fullScore = 5000;
  double lastScoreTime = 0;  // game seconds

  static int score();
  static void SetScore(int value);  // raised to at least 0

  void describe(Fields& f) override {
    f("scoreLabel", scoreLabel);
    f("fullScore", fullScore);
  }
  void describeMethods(Methods& m) override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;

  void Score();
  void Lose();

 private:
  void show(int from, int to);
  static int score_;
  StaticSubscription filled_, detached_;
};

}  // namespace el::game
