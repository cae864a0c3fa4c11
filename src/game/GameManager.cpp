/*
 * Counts the filled slots after each fill event and completes the game when the count equals
 * totalAttachments. isCompleted is static and outlives the scene, so onStart resets it for a new
 * game; GameScore reads it to stop scoring.
 */
#include "game/GameManager.h"

#include "game/Attachment.h"
#include "game/Slot.h"
#include "platform/core/Log.h"

namespace el::game {

bool GameManager::isCompleted = false;

void GameManager::describeMethods(Methods& m) {
  m("CheckCompletion", this, &GameManager::CheckCompletion);
  m("GameComplete", this, &GameManager::GameComplete);
}

void GameManager::onStart() { isCompleted = false; }

void GameManager::onEnable() {
  check_.start(Slot::OnAnySlotFilled(), [this] { CheckCompletion(); });
}

void GameManager::CheckCompletion() {
  int filled = 0;
  for (Slot* s : Slot::AllSlots())
    if (s->slottedAttachment()) ++filled;
  Log::info("Slots: " + std::to_string(Slot::AllSlots().size()) + " | Attachments: " +
            std::to_string(filled) + " | Expected: " + std::to_string(totalAttachments));
  // A game completes once: a part detached and put back after the end completes nothing again.
  if (filled == totalAttachments && !isCompleted) GameComplete();
}

void GameManager::GameComplete() {
  // Set before the event goes out, so its handlers already see the game as complete.
  isCompleted = true;
  onGameComplete.invoke();
}

}  // namespace el::game
