#pragma once
// The caption of the legacy scan screen's narration switch: "Narration (Automatic)" or
// "Narration (Manual)" as its VOToggle stands, in the scene's language. At start the switch
// takes the learner's choice from the home menu ("autoNarration"), when told to.

#include "platform/core/Component.h"

namespace el {

class Label;
class VOToggle;

class NarrationModeLabel final : public Component {
  EL_TYPE(NarrationModeLabel)

 public:
  Ref<VOToggle> voiceOverToggle;
  Ref<Label> label;
  bool useStoredChoice = true;  // start from "autoNarration" (1 automatic)

  void describe(Fields& f) override;
  void onStart() override;
  void onFrame() override;

 private:
  int shown_ = -1;  // the state the label shows (-1 none yet)
};

}  // namespace el
