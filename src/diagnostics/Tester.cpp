/*
 * Polls the key each frame and, on its release, sets the score before completing the game, so
 * onGameComplete handlers find the new score.
 */
#include "diagnostics/Tester.h"

#include "game/GameScore.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"

namespace el::diagnostics {

void Tester::onFrame() {
  if (!Input::GetKeyUp(key)) return;
  game::GameScore::SetScore(Application::randomRange(1, 100'000'000));
  if (manager) manager->GameComplete();
}

}  // namespace el::diagnostics
