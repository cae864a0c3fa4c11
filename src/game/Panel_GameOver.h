#pragma once
// The game-over panel. Shown (its node activated) when the game completes, it reveals its labels
// letter by letter, counts the time and the score up, and then shows the name field and the
// submit button; submitting stores the result and shows the best five (Scoreboard).

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace el::game {

class Scoreboard;

class Panel_GameOver final : public Component {
  EL_TYPE(Panel_GameOver)

 public:
  Ref<Label> gameOverLabel, timerTitle, timerLabel, scoreTitle, scoreLabel;
  Ref<CanvasGroup> containerGroup;
  Ref<InputField> nameField;
  Ref<Button> submitButton;
  Ref<Scoreboard> scoreboard;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override { m("Submit", this, &Panel_GameOver::Submit); }
  void onCreate() override { hideElements(); }
  void onEnable() override;
  void onDisable() override;

  void Submit();

 private:
  void hideElements();
  SequenceRef sequence_;
};

}  // namespace el::game
