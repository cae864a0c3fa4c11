/*
 * Slides the scan screen's controls away during a video and back again. HideUI() and ShowUI() set
 * isShowingUI and leave the movement to slide(); ShowUI() also starts the task that later calls
 * HideUI(). CloseVideo() stops the video, brings the controls back, ends the pending hide and
 * returns the screen to the tracker's camera.
 */
#include "scan/VideoPlayerScript.h"

#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"
#include "scan/MarkerHandler.h"

namespace el {

void VideoPlayerScript::describe(Fields& f) {
  f("sidebar", sidebar);
  f("modelViewer", modelViewer);
  f("bottomBarContainer", bottomBarContainer);
  f("bottomBar", bottomBar);
  f("topBar", topBar);
  f("logo", logo);
  f("exitButton", exitButton);
  f("videoPlayer", videoPlayer);
  f("videoRender", videoRender);
  f("markerHandler", markerHandler);
}

void VideoPlayerScript::describeMethods(Methods& m) {
  m("ToggleUI", this, &VideoPlayerScript::ToggleUI);
  m("CloseVideo", this, &VideoPlayerScript::CloseVideo);
  m("HideUI", this, &VideoPlayerScript::HideUI);
  m("ShowUI", this, &VideoPlayerScript::ShowUI);
}

void VideoPlayerScript::onStart() {
  // Read once, before any slide moves the rect: the side bar and logo rest at X 0, but the model
  // viewer may rest elsewhere.
  if (modelViewer) modelViewerOriginalPosX = modelViewer->anchoredPosition().x;
}

void VideoPlayerScript::slide(float delay, bool out) {
  constexpr double kSlide = 0.5;
  const Ease ease = Ease::InOutCubic;
  // Position tweens are keyed by the rect, scale tweens by its node: cancel both.
  auto cancel = [](RectTransform* r) {
    tweens().kill(r);
    tweens().kill(r->node());
  };
  auto x = [&](RectTransform* r, float hidden, float shown) {
    if (!r) return;
    cancel(r);
    tweenAnchorPosX(r, out ? hidden : shown, kSlide).setEase(ease).setDelay(delay);
  };
  auto y = [&](RectTransform* r, float hidden) {
    if (!r) return;
    cancel(r);
    tweenAnchorPosY(r, out ? hidden : 0, kSlide).setEase(ease).setDelay(delay);
  };
  // Widths and heights as they are now, in the order the controls go.
  x(sidebar.get(), sidebar ? -sidebar->size().x : 0, 0);
  // A width of 300 and a resting X of -20 give a hidden X of 280, so the slide covers exactly one
  // width.
  x(modelViewer.get(), modelViewer ? modelViewer->size().x + modelViewerOriginalPosX : 0,
    modelViewerOriginalPosX);
  y(bottomBarContainer.get(), bottomBarContainer ? -bottomBarContainer->size().y : 0);
  if (exitButton) {
    cancel(exitButton.get());
    tweenScale(exitButton->node(), out ? Vec3{} : Vec3::one(), kSlide)
        .setEase(ease)
        .setDelay(delay);
  }
  y(bottomBar.get(), bottomBar ? -bottomBar->size().y : 0);
  y(topBar.get(), topBar ? topBar->size().y : 0);
  x(logo.get(), logo ? -logo->size().x : 0, 0);
}

void VideoPlayerScript::HideUI(float delay) {
  if (!videoPlayer || !videoPlayer->isPlaying()) return;
  // With 60 s of video at 57 s and a delay of 3, the 3 s left are not more than the delay and
  // nothing moves; at 56 s the controls go.
  if (videoPlayer->length() - videoPlayer->time() <= delay) return;
  // Flips when the slide is ordered, not when it ends, so a toggle during the slide reverses it.
  isShowingUI = false;
  slide(delay, true);
  if (routine) stopTask(routine);
  routine = 0;
}

void VideoPlayerScript::ShowUI(float delay) {
  isShowingUI = true;
  slide(delay, false);
  routine = startTask(HideUITask(delay + float(kAutoHideAfter)));
}

Task VideoPlayerScript::HideUITask(float delay) {
  co_await seconds(delay);
  HideUI(0);
}

void VideoPlayerScript::ToggleUI() {
  if (isShowingUI)
    HideUI(0);
  else
    ShowUI(0);
  // HideUI() may have refused, for instance with no video playing, so this logs the state reached,
  // not the one asked for.
  Log::info(std::string("toggled:") + (isShowingUI ? "True" : "False"), node());
}

void VideoPlayerScript::CloseVideo() {
  // Stopped before the controls return: HideUI() does nothing once no video plays.
  if (videoPlayer) videoPlayer->stop();
  ShowUI(0);
  // Has to follow ShowUI(), which has just stored a new auto-hide task in `routine`.
  if (routine) stopTask(routine);
  routine = 0;
  if (markerHandler) markerHandler->StopVideoTask();
  if (videoRender) videoRender->setActive(false);
  if (markerHandler && markerHandler->ARCamera) markerHandler->ARCamera->setEnabled(true);
  tracker().setFocusMode(FocusMode::ContinuousAuto);
}

}  // namespace el
