/*
 * Resets a row's labels, then builds one tween sequence that waits, fades the row in and counts
 * its time and score up from zero. Each step is left out when its reference is unset.
 */
#include "game/ScoreRecord.h"

#include "platform/app/NumberFormat.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"

namespace el::game {

void ScoreRecord::Show(const std::string& playerName, int score, float time, float delay) {
  if (scoreLabel) scoreLabel->text = "00000000";
  if (timeLabel) timeLabel->text = "00:00:00:00";
  if (playerLabel) playerLabel->text = playerName;
  SequenceRef s = tweens().sequence();
  s.setDelay(delay).setTarget(this);
  if (canvasGroup) s.append(tweenFade(canvasGroup.get(), 1, 0.5).setEase(Ease::Linear));
  // Taken after the fade is appended, so the clock starts once the row is fully visible; without a
  // canvas group there is no fade to wait for.
  const double timerAt = s.duration();
  Ref<Label> t(timeLabel.get()), sc(scoreLabel.get());
  if (t)
    s.insert(timerAt, tweens()
                          .value(0, time, 3.0,
                                 [t](float v) {
                                   if (t) t->text = formatClock(v);
                                 })
                          .setEase(Ease::OutQuint)
                          .setTarget(t.get()));
  // The score starts half a second after the clock and also runs 3 seconds, so it settles last.
  if (sc)
    s.insert(timerAt + 0.5, tweens()
                                .counter(0, score, 3.0,
                                         [sc](int v) {
                                           if (sc) sc->text = std::to_string(v);
                                         })
                                .setEase(Ease::OutQuint)
                                .setTarget(sc.get()));
}

}  // namespace el::game
