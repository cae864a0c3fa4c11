#pragma once
// In a scene opened behind the shell's curtain: slides the curtain away to the left once the
// scene is up, then lets the scene's coded-marker scanner start; animates the two-part aiming
// reticle (searching: outer ring; holding: centre mark) and sends the user home.
//
// A scene that shows the camera image (`waitForCamera`) keeps the curtain until the camera's
// first frame is there, so the learner never looks at a black screen while a webcam opens; after
// `cameraWaitLimit` seconds without one the curtain leaves all the same. Without a device camera
// (the scripted feed of tests and scenarios) nothing is waited for.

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
  bool waitForCamera = false;
  float cameraWaitLimit = 4;  // seconds, real time

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onStart() override;
  void onFrame() override;

  void HideLoadingScreen();
  // The same as a scene-loaded listener, acting only for "Scan", "QuizMenu" and "Learn".
  // Nothing subscribes it; it is offered for content that wants it.
  void HideLoadingScreen(Scene& scene, LoadMode mode);
  void DelayedScanStart();
  void GoHome();
  void ScanDetected();
  void ScanLost();

 private:
  // Slides the curtain now, or once the camera's first frame is there.
  void slideWhenCameraShows();
  bool cameraComing() const;
  void slideCurtain();
  bool waitingForCamera_ = false;
  double waitStarted_ = 0;
  void killReticleTweens();
};

}  // namespace el
