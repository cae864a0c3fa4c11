// Sections: fields | lifecycle | found and lost | narration | video.

#include "scan/MarkerHandler.h"

#include "content/Captions.h"
#include "learn/VOToggle.h"
#include "platform/ar/Tracker.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/BackKey.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"
#include "scan/ScanAnimator.h"
#include "scan/VideoPlayerScript.h"
#include "shell/Anchor.h"

namespace el {

// ---------------------------------------------------------------- fields

void MarkerHandler::describe(Fields& f) {
  f("animator", animator);
  f("partNameText", partNameText);
  f("descriptionText", descriptionText);
  f("parts", parts);
  f("modelContainer", modelContainer);
  f("hologramContainer", hologramContainer);
  f("defaultName", defaultName);
  f("defaultDescription", defaultDescription);
  f("isScanning", isScanning);
  f("detectAudio", detectAudio);
  f("lossAudio", lossAudio);
  f("audioSource", audioSource);
  f("voiceOverToggle", voiceOverToggle);
  f("playButton", playButton);
  f("stopIcon", stopIcon);
  f("narratorAudioSource", narratorAudioSource);
  f("currentVO", currentVO);
  f("isNarrating", isNarrating);
  f("videoButtonRect", videoButtonRect);
  f("videoPlayer", videoPlayer);
  f("videoPlayerScript", videoPlayerScript);
  f("videoAudioSource", videoAudioSource);
  f("ARCamera", ARCamera);
  f("partID", partID);
  // Run-time state shown by its text in dumps; a value read from content is dropped.
  std::string last = lastMarker ? lastMarker->instanceId.text() : "";
  f("lastMarker", last);
  f("foundMarker", foundMarker);
  f("lostMarker", lostMarker);
}

void MarkerHandler::describeMethods(Methods& m) {
  m("ForceMarkerLost", this, &MarkerHandler::ForceMarkerLost);
  m("PlayStopNarration", this, &MarkerHandler::PlayStopNarration);
  m("PlayNarration", this, &MarkerHandler::PlayNarration);
  m("StopNarration", this, &MarkerHandler::StopNarration);
  m("ShowVideo", this, &MarkerHandler::ShowVideo);
}

// ---------------------------------------------------------------- lifecycle

void MarkerHandler::onStart() {
  markerManager = &tracker().markerManager();
  foundSub_ =
      markerManager->registerMarkerFound([this](const MarkerTarget& t) { OnMarkerDetected(t); });
  lostSub_ = markerManager->registerMarkerLost([this](const MarkerTarget& t) { OnMarkerLost(t); });
  if (auto* own = node()->getComponent<AudioSource>()) audioSource = own;
  // The video's sound goes to its own source (and through it to the mixer).
  if (videoPlayer && videoAudioSource) videoPlayer->audioOutput = videoAudioSource.get();
  // Records that name a Detail show its texts in the scene's language.
  int language = content::captionLanguage(node());
  for (auto& p : parts) p.takeTexts(language);
  setLabel(partNameText, content::localizedCaption(node(), defaultName));
  setLabel(descriptionText, content::localizedCaption(node(), defaultDescription));
  BackKey::add(this, BackLevel::Screen, [this] { return Back(); });
}

void MarkerHandler::onDestroy() {
  BackKey::remove(this);
  if (!markerManager) return;
  markerManager->unregisterMarkerFound(foundSub_);
  markerManager->unregisterMarkerLost(lostSub_);
  markerManager = nullptr;
}

bool MarkerHandler::Back() {
  if (videoPlayback && videoPlayerScript) {
    videoPlayerScript->CloseVideo();  // a video shown goes first
    return true;
  }
  // A shown part is the screen itself, not a level: its marker in view would bring it back.
  if (animator)
    animator->GoHome();
  else
    Anchor::GoHomeFrom(node(), "MarkerHandler");
  return true;
}

content::EnginePart* MarkerHandler::shownPart() {
  if (partID < 0 || partID >= static_cast<int>(parts.size())) return nullptr;
  return &parts[static_cast<size_t>(partID)];
}

// ---------------------------------------------------------------- found and lost

void MarkerHandler::stopMarkerTasks() {
  if (markerDetect) stopTask(markerDetect);
  if (markerLost) stopTask(markerLost);
  markerDetect = markerLost = 0;
}

void MarkerHandler::OnMarkerDetected(const MarkerTarget& marker) {
  stopMarkerTasks();
  markerDetect = startTask(Detect(marker));
}

void MarkerHandler::OnMarkerLost(const MarkerTarget& marker) {
  stopMarkerTasks();
  markerLost = startTask(Lost(marker));
}

void MarkerHandler::ForceMarkerLost() {
  if (!lastMarker) {
    Log::info("No marker found yet: nothing to put away", node());
    return;
  }
  MarkerTarget marker = *lastMarker;
  OnMarkerLost(marker);
}

int MarkerHandler::positionOf(const MarkerTarget& marker) const {
  const MarkerInstanceId& id = marker.instanceId;
  if (id.dataType != MarkerDataType::Numeric || id.numericValue == 0 ||
      id.numericValue > parts.size())
    return -1;
  const content::EnginePart& p = parts[static_cast<size_t>(id.numericValue - 1)];
  // Records cannot be null: an entry left empty in content ({}) has nothing to show.
  if (!p.hologram && p.name.empty()) return -1;
  return static_cast<int>(id.numericValue - 1);
}

void MarkerHandler::setLabel(Ref<Label>& label, const std::string& text) {
  if (label) label->setText(text);
}

void MarkerHandler::slideVideoButton(bool in) {
  RectTransform* r = videoButtonRect.get();
  if (!r) return;
  tweens().kill(r);
  tweenAnchorPosX(r, in ? 0 : r->size().x, 0.5).setEase(Ease::InOutCubic);
}

Task MarkerHandler::Detect(MarkerTarget marker) {
  co_await nextFrame();
  markerDetect = 0;
  if (isScanning) {
    if (audioSource && detectAudio) audioSource->playOneShot(detectAudio.get());
    foundMarker = marker.instanceId.text();
    Log::info("New marker found: " + foundMarker, node());
    partID = positionOf(marker);
    if (content::EnginePart* part = shownPart()) {
      for (size_t i = 0; i < parts.size(); ++i) {
        content::EnginePart& p = parts[i];
        if (static_cast<int>(i) == partID) {
          if (p.hologram) {
            p.hologram->setActive(true);
            Log::info("partID " + std::to_string(partID + 1) + " " + p.hologram->name() +
                          " active state is " +
                          (p.hologram->activeInHierarchy() ? "True" : "False"),
                      node());
          }
          if (p.preview) p.preview->setActive(true);
        } else {
          if (p.hologram) p.hologram->setActive(false);
          if (p.preview) p.preview->setActive(false);
        }
      }
      setLabel(partNameText, part->name);
      setLabel(descriptionText, part->description);
      if (part->voiceOver) {
        currentVO = part->voiceOver;
        if (voiceOverToggle && voiceOverToggle->isAutomatic) {
          StopNarration();
          PlayNarration(1);
        }
      }
      slideVideoButton(!part->videoName.empty() || part->video);
      showing_ = true;
    } else {
      Log::error("Component not found!", node());
    }
    if (animator) animator->ScanDetected();
  }
  lastMarker = marker;
}

Task MarkerHandler::Lost(MarkerTarget marker) {
  co_await nextFrame();
  markerLost = 0;
  if (isScanning) {
    if (audioSource && lossAudio) audioSource->playOneShot(lossAudio.get());
    lostMarker = marker.instanceId.text();
    Log::info("Marker lost: " + lostMarker, node());
    for (Node* container : {modelContainer.get(), hologramContainer.get()}) {
      if (!container) continue;
      for (auto& child : container->children())
        if (child->activeSelf()) child->setActive(false);
    }
    setLabel(partNameText, content::localizedCaption(node(), defaultName));
    setLabel(descriptionText, content::localizedCaption(node(), defaultDescription));
    if (animator) animator->ScanLost();
    currentVO = Ref<AudioClip>();  // a voice-over that plays goes on to its end
    slideVideoButton(false);
    showing_ = false;
  }
  // The marker lost is not the one last found: that one is shown again a frame later, while
  // it is still in view (a marker that left earlier is not brought back).
  if (lostMarker != foundMarker && lastMarker && markerManager &&
      markerManager->findActive(lastMarker->instanceId)) {
    MarkerTarget again = *lastMarker;
    OnMarkerDetected(again);
  }
}

// ---------------------------------------------------------------- narration

void MarkerHandler::PlayStopNarration() {
  if (isNarrating)
    StopNarration();
  else
    PlayNarration(0);
}

void MarkerHandler::StopNarration() {
  if (narrationPlayback) stopTask(narrationPlayback);
  narrationPlayback = 0;
  if (narratorAudioSource) narratorAudioSource->stop();
  if (playButton) playButton->overrideSprite = Ref<Picture>();
  isNarrating = false;
}

void MarkerHandler::PlayNarration(float delay) {
  if (!currentVO) return;
  if (narratorAudioSource && narratorAudioSource->isPlaying()) {
    if (narratorAudioSource->clip == currentVO) return;  // it plays already
    narratorAudioSource->stop();
  }
  // A narration still waiting for its delay gives way to this one, so two never queue up.
  if (narrationPlayback) stopTask(narrationPlayback);
  narrationPlayback = startTask(PlayNarrationTask(currentVO, delay));
}

Task MarkerHandler::PlayNarrationTask(Ref<AudioClip> clip, float delay) {
  if (delay > 0) co_await seconds(delay);
  if (!clip || !narratorAudioSource) {
    narrationPlayback = 0;
    co_return;
  }
  narratorAudioSource->setClip(clip.get());
  narratorAudioSource->play();
  if (playButton) playButton->overrideSprite = stopIcon;
  isNarrating = true;
  co_await seconds(clip->length);
  if (playButton) playButton->overrideSprite = Ref<Picture>();
  isNarrating = false;
  narrationPlayback = 0;
}

// ---------------------------------------------------------------- video

void MarkerHandler::ShowVideo() {
  // Before any marker was found there is no part to read: like a part without a clip.
  content::EnginePart* part = shownPart();
  if (!part || !part->video) {
    Log::info("Video not found", node());
    return;
  }
  StopNarration();
  StopVideoTask();
  pauseScanning();
  // The surface goes on and the camera off before the task runs to its first wait, so a clip
  // that fails there hands them back in the right order.
  if (videoPlayerScript && videoPlayerScript->videoRender)
    videoPlayerScript->videoRender->setActive(true);
  if (ARCamera) ARCamera->setEnabled(false);
  // The clip made in the scene's language when the build made one, else the part's own.
  const VideoClip* clip = part->video.get();
  if (Content* c = currentContent())
    clip = videoClipInLanguage(*c, clip, content::languageFolder(content::captionLanguage(node())));
  videoPlayback = startTask(PlayVideo(clip));
  if (videoPlayer && videoPlayer->hasError()) videoPlayback = 0;
}

void MarkerHandler::StopVideoTask() {
  if (videoPlayback) stopTask(videoPlayback);
  videoPlayback = 0;
  resumeScanning();
}

void MarkerHandler::pauseScanning() {
  if (!scanningBeforeVideo_) scanningBeforeVideo_ = isScanning;
  isScanning = false;
}

void MarkerHandler::resumeScanning() {
  if (!scanningBeforeVideo_) return;
  isScanning = *scanningBeforeVideo_;
  scanningBeforeVideo_.reset();
}

void MarkerHandler::giveCameraBack() {
  resumeScanning();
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
