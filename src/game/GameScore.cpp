/*
 * Keeps one static score, never below 0, that slot events drive. A fill calls Score, which pays
 * more for speed, and a detach calls Lose, which takes off fullScore. Both change score_ at once
 * and let show count the label from the old value to the new; both do nothing once the game is
 * complete.
 */
#include "game/GameScore.h"

#include <algorithm>
#include <climits>

#include "game/GameManager.h"
#include "game/Slot.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

namespace el::game {

int GameScore::score_ = 0;

int GameScore::score() { return score_; }

void GameScore::SetScore(int value) { score_ = std::max(0, value); }

void GameScore::describeMethods(Methods& m) {
  m("Score", this, &GameScore::Score);
  m("Lose", this, &GameScore::Lose);
  m.add("SetScore", 2, [](const Methods::Arg& a) { SetScore(std::get<int>(a)); });
}

void GameScore::onStart() {
  SetScore(0);
  // Until this time is reached the elapsed seconds come out negative, which the clamp in Score
  // turns into no deduction.
  lastScoreTime = Time::time() + 3;  // a grace period before the first fill's clock starts
}

void GameScore::onEnable() {
  filled_.start(Slot::OnAnySlotFilled(), [this] { Score(); });
  detached_.start(Slot::OnAnySlotDetached(), [this] { Lose(); });
}

void GameScore::onDisable() {
  filled_.end();
  detached_.end();
}

void GameScore::show(int from, int to) {
  Label* l = scoreLabel.get();
  if (!l) return;
  // Stops a count still running on this label, or two counters would write its text by turns.
  tweens().kill(l);
  Ref<Label> keep(l);
  tweens()
      .counter(from, to, 1.0,
               [keep](int v) {
                 if (keep) keep->text = std::to_string(v);
               })
      .setEase(Ease::OutQuint)
      .setTarget(l);
}

void GameScore::Score() {
  if (GameManager::isCompleted) return;
  const double now = Time::time();
  const long long s =
      static_cast<long long>(now - lastScoreTime);  // whole seconds, the fraction dropped
  // The first 5 whole seconds are free, and at most 9 steps count: 8.7 s gives s = 8, 3 steps and
  // 1500 off, and from 14 s on the deduction stays at 4500.
  const long long steps = std::clamp(s - 5, 0LL, 9LL);
  const int old = score_;
  SetScore(static_cast<int>(std::clamp<long long>(
      static_cast<long long>(old) + fullScore - 500 * steps, INT_MIN, INT_MAX)));
  show(old, score_);
  lastScoreTime = now;
}

void GameScore::Lose() {
  if (GameManager::isCompleted) return;
  const int old = score_;
  SetScore(static_cast<int>(std::max<long long>(static_cast<long long>(old) - fullScore, INT_MIN)));
  show(old, score_);
}

}  // namespace el::game
