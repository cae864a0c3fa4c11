#pragma once
// Detaches the part a selection event names (bound in the scene, e.g. a tap on a selected part),
// and gives every touch selector its tap threshold before the first frame.

#include "platform/core/Component.h"
#include "platform/input/TouchSelection.h"

namespace el::game {

class DetachAttachment final : public Component, public TouchOperations {
  EL_TYPE(DetachAttachment)

 public:
  float tapThreshold = 0.2f;  // seconds

  void describe(Fields& f) override { f("tapThreshold", tapThreshold); }
  void describeTouchOperations(TouchMethods& m) override {
    m("Detach", this, &DetachAttachment::Detach);
  }
  void onStart() override;

  void Detach(Selectable* selectable);
};

}  // namespace el::game
