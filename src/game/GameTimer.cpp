/*
 * Adds each frame's scaled delta to one static count, shared by all timers, which goes back to 0
 * one fixed step after a timer starts.
 */
#include "game/GameTimer.h"

#include "game/GameManager.h"
#include "platform/app/NumberFormat.h"
#include "platform/core/Time.h"

namespace el::game {

float GameTimer::elapsedTime = 0;

void GameTimer::onStart() { startTask(reset()); }

Task GameTimer::reset() {
  co_await nextFixedStep();
  elapsedTime = 0;
}

void GameTimer::UpdateTime() {
  if (GameManager::isCompleted) return;
  elapsedTime += static_cast<float>(Time::deltaTime());
  if (timeLabel) timeLabel->text = formatClock(elapsedTime);
}

}  // namespace el::game
