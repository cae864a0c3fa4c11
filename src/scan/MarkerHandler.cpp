#include "scan/MarkerHandler.h"

#include "platform/ar/Tracker.h"
#include "platform/core/Log.h"
#include "scan/VideoPlayerScript.h"

namespace el {

void MarkerHandler::describe(Fields& f) {
  f("parts", parts);
  f("videoButtonRect", videoButtonRect);
  f("videoPlayer", videoPlayer);
  f("videoPlayerScript", videoPlayerScript);
  f("videoAudioSource", videoAudioSource);
  f("ARCamera", ARCamera);
}

void MarkerHandler::describeMethods(Methods& m) { m("ShowVideo", this, &MarkerHandler::ShowVideo); }

void MarkerHandler::onStart() {
  // The video's sound goes to its own source (and through it to the mixer).
  if (videoPlayer && videoAudioSource) videoPlayer->audioOutput = videoAudioSource.get();
}

void MarkerHandler::ShowVideo() {
  // Before any marker was found there is no part to read: like a part without a clip.
  if (partID < 0 || partID >= int(parts.size()) || !parts[size_t(partID)].video) {
    Log::info("Video not found", node());
    return;
  }
  StopVideoTask();
  // The surface goes on and the camera off before the task runs to its first wait, so a clip
  // that fails there hands them back in the right order.
  if (videoPlayerScript && videoPlayerScript->videoRender)
    videoPlayerScript->videoRender->setActive(true);
  if (ARCamera) ARCamera->setEnabled(false);
  videoPlayback = startTask(PlayVideo(parts[size_t(partID)].video.get()));
  if (videoPlayer && videoPlayer->hasError()) videoPlayback = 0;
}

void MarkerHandler::StopVideoTask() {
  if (videoPlayback) stopTask(videoPlayback);
  videoPlayback = 0;
}

void MarkerHandler::giveCameraBack() {
  if (ARCamera) ARCamera->setEnabled(true);
  if (videoPlayerScript) {
    videoPlayerScript->ShowUI(0);
    if (videoPlayerScript->videoRender) videoPlayerScript->videoRender->setActive(false);
  }
}

Task MarkerHandler::PlayVideo(const VideoClip* video) {
  Log::info("Video: " + (video->assetPath().empty() ? video->file : video->assetPath()), node());
  if (!videoPlayer) co_return;
  videoPlayer->setClip(video);
  videoPlayer->prepare();
  // A clip that cannot be decoded never becomes prepared: give the camera back at once rather
  // than waiting for it for ever (the player has logged why).
  while (!videoPlayer->isPrepared()) {
    if (videoPlayer->hasError()) {
      giveCameraBack();
      videoPlayback = 0;
      co_return;
    }
    co_await nextFrame();
  }
  videoPlayer->play();
  co_await nextFixedStep();
  if (videoPlayerScript) videoPlayerScript->HideUI(1);
  co_await seconds(videoPlayer->length());
  giveCameraBack();
  co_await nextFixedStep();
  tracker().setFocusMode(FocusMode::ContinuousAuto);
  videoPlayback = 0;
}

}  // namespace el
