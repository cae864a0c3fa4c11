/*
 * Drives a scan screen's two animations: the curtain that hides the scene while it loads, and the
 * reticle that reacts to found and lost targets. At start the curtain either slides at once or
 * waits, with onFrame() polling until a camera picture comes or the time limit passes. Once the
 * slide is due to be over, a call by name switches on the scanner's node. The reticle methods are
 * independent of this and can interrupt each other mid-animation.
 */
#include "scan/ScanAnimator.h"

#include <cstring>

#include "platform/ar/Tracker.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/CameraImage.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "scan/ScannerHandler.h"
#include "shell/Anchor.h"
#include "shell/PersistentObject.h"

namespace el {

void ScanAnimator::describe(Fields& f) {
  f("loadingScreen", loadingScreen);
  f("loadingAnimationDuration", loadingAnimationDuration);
  f("loadingDelay", loadingDelay);
  f("loadingTweenOut", loadingTweenOut);
  f("outerReticle", outerReticle);
  f("centerReticle", centerReticle);
  f("reticleAnimationDuration", reticleAnimationDuration);
  f("outerReticleTweenIn", outerReticleTweenIn);
  f("outerReticleTweenOut", outerReticleTweenOut);
  f("centerReticleTweenIn", centerReticleTweenIn);
  f("centerReticleTweenOut", centerReticleTweenOut);
  f("waitForCamera", waitForCamera);
  f("cameraWaitLimit", cameraWaitLimit);
}

void ScanAnimator::describeMethods(Methods& m) {
  // The cast picks the overload without parameters; the name alone would be ambiguous.
  m("HideLoadingScreen", this,
    static_cast<void (ScanAnimator::*)()>(&ScanAnimator::HideLoadingScreen));
  m("DelayedScanStart", this, &ScanAnimator::DelayedScanStart);
  m("GoHome", this, &ScanAnimator::GoHome);
  m("ScanDetected", this, &ScanAnimator::ScanDetected);
  m("ScanLost", this, &ScanAnimator::ScanLost);
}

void ScanAnimator::onStart() {
  // The persistent object's first child, when it has a rect, replaces the curtain named in
  // content. This must come before HideLoadingScreen(), which does nothing without a curtain.
  if (Node* root = PersistentObject::Instance.get())
    if (RectTransform* bg = rectOf(root->child(0))) loadingScreen = bg;
  HideLoadingScreen();
}

// ---------------------------------------------------------------- the curtain

void ScanAnimator::HideLoadingScreen() {
  if (!loadingScreen) return;
  Log::info("Scene Loaded");
  slideWhenCameraShows();
}

void ScanAnimator::slideWhenCameraShows() {
  if (waitForCamera && cameraComing()) {
    waitingForCamera_ = true;
    // Unscaled time, so a changed or stopped time scale does not stretch the limit. A wait begun
    // at 10 s with a limit of 5 s ends at 15 s at the latest, on the first frame from then on.
    waitStarted_ = Time::unscaledTime();
    return;
  }
  slideCurtain();
}

bool ScanAnimator::cameraComing() const {
  // A device camera (not the scripted feed) whose first frame has not come yet.
  return !tracker().scriptedFeed() && !hasCameraImage();
}

void ScanAnimator::onFrame() {
  if (!waitingForCamera_) return;
  bool late = Time::unscaledTime() - waitStarted_ >= cameraWaitLimit;
  // Past the limit the curtain goes even without a picture, so a camera that never delivers cannot
  // leave the screen covered.
  if (cameraComing() && !late) return;
  if (late) Log::warning("No camera picture after " + std::to_string(cameraWaitLimit) + " s");
  waitingForCamera_ = false;
  // Checked again because frames have passed since the wait began and the curtain may be gone.
  if (loadingScreen) slideCurtain();
}

void ScanAnimator::HideLoadingScreen(Scene& scene, LoadMode) {
  if (!loadingScreen) return;
  Log::info("Scene Loaded");
  const std::string& n = scene.name();
  // In a scene with another name this overload leaves the curtain where it is.
  if (n == "Scan" || n == "QuizMenu" || n == "Learn") slideWhenCameraShows();
}

void ScanAnimator::slideCurtain() {
  // A curtain 1080 units wide goes to x = -32 - 1080 = -1112.
  RectTransform* curtain = loadingScreen.get();
  // Off to the left with a 32-unit margin.
  tweenAnchorPosX(curtain, -32 - curtain->size().x, loadingAnimationDuration)
      .setEase(loadingTweenOut)
      .setDelay(loadingDelay);
  // Delay plus duration is when the slide ends: 0.5 s after a 0.25 s delay gives 0.75 s. The
  // string must match the name registered in describeMethods().
  invoke("DelayedScanStart", static_cast<double>(loadingAnimationDuration) + loadingDelay);
}

void ScanAnimator::DelayedScanStart() {
  // The coded-marker scanner itself, not a dual scanner built on it.
  Scene* scene = SceneManager::activeScene();
  if (!scene) return;
  for (ScannerHandler* s : scene->findComponents<ScannerHandler>(false)) {
    // Compares the exact type name, since the search can also return types derived from
    // ScannerHandler; the first exact match is switched on and the rest are left alone.
    if (std::strcmp(s->typeName(), ScannerHandler::kTypeName) == 0) {
      s->node()->setActive(true);
      return;
    }
  }
}

void ScanAnimator::GoHome() { Anchor::GoHomeFrom(node(), "ScanAnimator"); }

// ---------------------------------------------------------------- the reticle

void ScanAnimator::killReticleTweens() {
  // Scale tweens are keyed by the node, position tweens by the rect: cancel both.
  for (RectTransform* r : {outerReticle.get(), centerReticle.get()}) {
    if (!r) continue;
    tweens().kill(r);
    tweens().kill(r->node());
  }
}

void ScanAnimator::ScanDetected() {
  // Without this, a target found while the lost animation still runs would leave two tweens
  // pulling the same scale in opposite directions.
  killReticleTweens();
  double d = reticleAnimationDuration;
  // The rings trade places: the outer one shrinks to nothing while the centre one grows to full
  // size, and ScanLost() reverses it. In both methods the "In" eases go with shrinking and the
  // "Out" eases with growing.
  if (outerReticle) tweenScale(outerReticle->node(), Vec3{}, d).setEase(outerReticleTweenIn);
  if (centerReticle)
    tweenScale(centerReticle->node(), Vec3::one(), d).setEase(centerReticleTweenOut);
}

void ScanAnimator::ScanLost() {
  killReticleTweens();
  double d = reticleAnimationDuration;
  if (outerReticle) tweenScale(outerReticle->node(), Vec3::one(), d).setEase(outerReticleTweenOut);
  if (centerReticle) tweenScale(centerReticle->node(), Vec3{}, d).setEase(centerReticleTweenIn);
}

}  // namespace el
