#pragma once
// One row of the shown high-score table: invisible until shown, then it fades in after its delay
// and counts its time and score up from zero.

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

namespace el::game {

class ScoreRecord final : public Component {
  EL_TYPE(ScoreRecord)

 public:
  Ref<Label> playerLabel, timeLabel, scoreLabel;
  Ref<CanvasGroup> canvasGroup;

  void describe(Fields& f) override {
    f("playerLabel", playerLabel);
    f("timeLabel", timeLabel);
    f("scoreLabel", scoreLabel);
    f("canvasGroup", canvasGroup);
  }
  void onCreate() override {
    if (canvasGroup) canvasGroup->alpha = 0;
  }
  void Show(const std::string& playerName, int score, float time, float delay);
};

}  // namespace el::game
