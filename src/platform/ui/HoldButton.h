#pragma once
// A button that acts while it is held: `onHold` runs every frame from the frame it is pressed
// until it is let go, then `onRelease` runs once. A touch (or the mouse) that begins on its rect
// holds it until that finger lifts, wherever it moves meanwhile; scripts hold it with press()
// and release(). Switched off or disabled while held, it is released.

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace el {

class HoldButton final : public Component {
  EL_TYPE(HoldButton)

 public:
  bool interactable = true;
  ClickEvent onHold;
  ClickEvent onRelease;

  void describe(Fields& f) override {
    f("interactable", interactable);
    f("onHold", onHold);
    f("onRelease", onRelease);
  }
  void describeMethods(Methods& m) override;
  void onFrame() override;
  void onDisable() override;

  // A press that starts a hold, as a finger gives it; false when the button cannot be held now.
  bool press();
  void release();
  bool held() const { return held_; }
  // Frames for which onHold has run in the current (or last) hold.
  int heldFrames() const { return frames_; }

 private:
  bool usable() const;
  bool held_ = false;
  int finger_ = -1;  // the touch that holds it; -1 for a script's press
  int frames_ = 0;
};

}  // namespace el
