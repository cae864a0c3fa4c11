/*
 * Runs the end-of-game display as one tween sequence and hands the result to the scoreboard.
 * Enabling the node hides the elements, resets the group and builds the sequence from the static
 * time and score; disabling kills it and hides the elements again. Submit hides the group, then
 * stores the result and shows the best five.
 */
#include "game/Panel_GameOver.h"

#include "content/Captions.h"
#include "game/GameScore.h"
#include "game/GameTimer.h"
#include "game/Scoreboard.h"
#include "platform/app/NumberFormat.h"
#include "platform/ui/UiTweens.h"

namespace el::game {

namespace {

// A caption of the table shown in the caption language near the label, so that the reveal
// counts the letters of the text that is shown.
void localize(Label* l) {
  const content::Captions* table = content::shippedCaptions();
  if (!l || !table) return;
  if (const content::Caption* c = table->find(l->text))
    l->text = content::captionLanguage(l->node()) == 1 && !c->malay.empty() ? c->malay : c->english;
}

// Takes the letter count when the tween is built, at 0.05 s a letter, so the label must already
// hold its text. The weak check in the callback covers a label destroyed meanwhile.
TweenRef reveal(Label* l) {
  const int n = visibleCharacterCount(l->text, l->richText);
  Ref<Label> keep(l);
  return tweens()
      .counter(0, n, n * 0.05,
               [keep](int v) {
                 if (keep) keep->maxVisibleCharacters = v;
               })
      .setTarget(l);
}

}  // namespace

void Panel_GameOver::describe(Fields& f) {
  f("gameOverLabel", gameOverLabel);
  f("timerTitle", timerTitle);
  f("timerLabel", timerLabel);
  f("scoreTitle", scoreTitle);
  f("scoreLabel", scoreLabel);
  f("containerGroup", containerGroup);
  f("nameField", nameField);
  f("submitButton", submitButton);
  f("scoreboard", scoreboard);
}

// Labels are hidden by their letter limit, and the field and button by zero scale, the values the
// sequence starts from. The button is also made non-interactable, and nothing in this class turns
// that back on.
void Panel_GameOver::hideElements() {
  for (auto* l : {gameOverLabel.get(), timerTitle.get(), timerLabel.get(), scoreTitle.get(),
                  scoreLabel.get()})
    if (l) l->maxVisibleCharacters = 0;
  if (nameField) {
    nameField->node()->setLocalScale({0, 0, 0});
    nameField->setText("");
  }
  if (submitButton) {
    submitButton->node()->setLocalScale({0, 0, 0});
    submitButton->interactable = false;
  }
  if (scoreboard) scoreboard->node()->setActive(false);
}

void Panel_GameOver::onEnable() {
  hideElements();
  if (containerGroup) {
    containerGroup->alpha = 1;
    containerGroup->interactable = true;
    containerGroup->blocksRaycasts = true;
  }
  // These placeholders set how many letters the reveals let through: 11 for the clock (0.55 s) and
  // 8 for the score. The limits still hold while the counters replace the texts.
  if (timerLabel) timerLabel->text = "00:00:00:00";
  if (scoreLabel) scoreLabel->text = "00000000";
  // The sequence needs all seven elements; if one is missing, the panel stays with its elements
  // hidden.
  if (!gameOverLabel || !timerTitle || !timerLabel || !scoreTitle || !scoreLabel || !nameField ||
      !submitButton)
    return;
  // Must come before the reveals below, which count the letters of the texts as they are now.
  for (Label* l : {gameOverLabel.get(), timerTitle.get(), scoreTitle.get()}) localize(l);

  Ref<Label> timer(timerLabel.get()), score(scoreLabel.get());
  const float elapsed = GameTimer::elapsedTime;
  const int points = GameScore::score();
  sequence_ = tweens().sequence();
  sequence_.setDelay(0.3).setTarget(this);
  sequence_.append(reveal(gameOverLabel.get()));
  sequence_.append(reveal(timerTitle.get()));
  sequence_.append(reveal(timerLabel.get()));
  sequence_.append(tweens()
                       .value(0, elapsed, 3.0,
                              [timer](float v) {
                                if (timer) timer->text = formatClock(v);
                              })
                       .setEase(Ease::OutQuint)
                       .setTarget(timer.get()));
  sequence_.appendInterval(0.5);
  sequence_.append(reveal(scoreTitle.get()));
  sequence_.append(reveal(scoreLabel.get()));
  sequence_.append(tweens()
                       .counter(0, points, 3.0,
                                [score](int v) {
                                  if (score) score->text = std::to_string(v);
                                })
                       .setEase(Ease::OutQuint)
                       .setTarget(score.get()));
  sequence_.appendInterval(1.0);
  sequence_.append(tweenScale(nameField->node(), Vec3::one(), 0.5).setEase(Ease::OutBack));
  // Joined to the name field's tween, so the button grows alongside it, 0.15 s later.
  sequence_.join(
      tweenScale(submitButton->node(), Vec3::one(), 0.5).setEase(Ease::OutBack).setDelay(0.15));
}

// Without the kill, the running sequence would go on revealing what is hidden here.
void Panel_GameOver::onDisable() {
  sequence_.kill();
  hideElements();
}

void Panel_GameOver::Submit() {
  // Once per game: the hidden panel takes no second press.
  if (containerGroup) {
    containerGroup->alpha = 0;
    containerGroup->interactable = false;
    containerGroup->blocksRaycasts = false;
  }
  if (submitButton) submitButton->interactable = false;
  const std::string name = nameField ? nameField->text : std::string();
  if (nameField) nameField->DeactivateInputField();
  if (!scoreboard) return;
  scoreboard->AddHighScore(name, GameScore::score(), GameTimer::elapsedTime);
  scoreboard->ShowTopFive();
}

}  // namespace el::game
