#pragma once
// In a scene opened behind the shell's curtain: slides the curtain away to the left once the
// scene is up, then lets the scene's coded-marker scanner start; animates the two-part aiming
// reticle (searching: outer ring; holding: centre mark) and sends the user home.

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/tween/EaseField.h"

namespace el {

class RectTransform;

class ScanAnimator final : public Component {
  EL_TYPE(ScanAnimator)

 public:
  // Replaced at start by the shell's background panel when the persistent root exists.
  Ref<RectTransform> loadingScreen;
  float loadingAnimationDuration = 0;  // seconds
  float loadingDelay = 0;              // seconds before the slide
  Ease loadingTweenOut = Ease::Linear;
  Ref<RectTransform> outerReticle;
  Ref<RectTransform> centerReticle;
  float reticleAnimationDuration = 0;
  Ease outerReticleTweenIn = Ease::Linear, outerReticleTweenOut = Ease::Linear;
  Ease centerReticleTweenIn = Ease::Linear, centerReticleTweenOut = Ease::Linear;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onStart() override;

  void HideLoadingScreen();
  // The same as a scene-loaded listener, acting only for "Scan", "QuizMenu" and "Learn".
  // Nothing subscribes it; it is offered for content that wants it.
  void HideLoadingScreen(Scene& scene, LoadMode mode);
  void DelayedScanStart();
  void GoHome();
  void ScanDetected();
  void ScanLost();

 private:
  void slideCurtain();
  void killReticleTweens();
};

}  // namespace el
