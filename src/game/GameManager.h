#pragma once
// Declares the game complete when `totalAttachments` slots hold their parts: checked after every
// fill (never after a detach). Once complete, the game stays complete for the scene's life.

#include "game/StaticSubscription.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace el::game {

class GameManager final : public Component {
  EL_TYPE(GameManager)

 public:
  static bool isCompleted;
  int totalAttachments = 27;
  ClickEvent onGameComplete;

  void describe(Fields& f) override {
    f("totalAttachments", totalAttachments);
    f("onGameComplete", onGameComplete);
  }
  void describeMethods(Methods& m) override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override { check_.end(); }

  void CheckCompletion();
  void GameComplete();

 private:
  StaticSubscription check_;
};

}  // namespace el::game
