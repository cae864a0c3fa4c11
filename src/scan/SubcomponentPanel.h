#pragma once
// The sliding sub-component panel of a scan scene. Its rect sits at one of three anchored X
// positions: hidden (buttonWidth), button only (0) and open (-panelWidth); Y never changes.

#include "platform/core/Component.h"

namespace el {

class RectTransform;

class SubcomponentPanel final : public Component {
  EL_TYPE(SubcomponentPanel)

 public:
  Ref<RectTransform> buttonRect;  // taken from the panel's own node before the first frame
  float buttonWidth = 0;          // anchored X of the hidden position
  float panelWidth = 0;           // the open position is anchored X = -panelWidth

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onStart() override;

  // Slides (0.5 s, ease-out quad) to the button-only or the hidden position, cancelling
  // whatever tween of the rect runs.
  void ShowButton();
  void HideButton();
  // Jump at once, without a tween.
  void OpenPanel();
  void ClosePanel();
  // Bound to the panel's button; ignored while a show or hide tween runs.
  void TogglePanel();

 private:
  // The scanners may call in before this panel's first frame: take the rect on first use.
  RectTransform* rect();
};

}  // namespace el
