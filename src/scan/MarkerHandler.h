#pragma once
// The legacy scanner of coded markers. A marker with numeric value k shows entry k - 1 of the
// part table: its hologram and preview, its name and description, a single voice-over and, for
// a part with a video, the video control. Found and lost events each start a task that waits
// one frame, and a new event stops the pending tasks of both kinds, so only the latest event of
// a burst takes effect. Every found and lost marker plays its sound; a lost marker clears the
// display, and when it was not the last one found, that one is shown again a frame later.
//
// The video half plays a part's video inside the app through the video overlay
// (VideoPlayerScript): the tracker's camera is off while the video plays and the overlay's
// controls slide away 1 s after it starts and come back at its end.

#include <optional>
#include <string>
#include <vector>

#include "content/EnginePart.h"
#include "platform/ar/MarkerManager.h"
#include "platform/ar/MarkerTarget.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoPlayer.h"

namespace el {

class ScanAnimator;
class VOToggle;
class VideoPlayerScript;

class MarkerHandler final : public Component {
  EL_TYPE(MarkerHandler)

 public:
  // ---- fields (content order)
  Ref<ScanAnimator> animator;  // the reticle's animations
  Ref<Label> partNameText;
  Ref<Label> descriptionText;
  std::vector<content::EnginePart> parts;  // entry i answers marker value i + 1
  Ref<Node> modelContainer;                // its active children go off when a marker is lost
  Ref<Node> hologramContainer;             // likewise
  // Shown after a marker is lost; captions, so the scene's language picks their text.
  std::string defaultName;
  std::string defaultDescription;
  bool isScanning = true;  // when false, found and lost events change nothing on screen
  Ref<AudioClip> detectAudio;
  Ref<AudioClip> lossAudio;
  Ref<AudioSource> audioSource;  // the one on this node, taken at start-up
  Ref<VOToggle> voiceOverToggle;
  Ref<Image> playButton;  // the narration control; shows stopIcon while narrating
  Ref<Picture> stopIcon;
  Ref<AudioSource> narratorAudioSource;
  Ref<AudioClip> currentVO;  // the voice-over of what is shown; empty after a loss
  bool isNarrating = false;
  Ref<RectTransform> videoButtonRect;
  Ref<VideoPlayer> videoPlayer;
  Ref<VideoPlayerScript> videoPlayerScript;
  Ref<AudioSource> videoAudioSource;  // receives the video's sound
  Ref<TrackerCamera> ARCamera;        // off while a video plays
  // ---- run-time state
  MarkerManager* markerManager = nullptr;  // the tracker's, taken at start-up
  int partID = -1;                         // index of the last found part in `parts`
  std::optional<MarkerTarget> lastMarker;  // the marker of the latest found event
  std::string foundMarker, lostMarker;     // id texts of the latest found and lost markers
  TaskId narrationPlayback = 0, videoPlayback = 0;
  TaskId markerDetect = 0, markerLost = 0;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onStart() override;
  void onDestroy() override;

  // ---- the marker manager's callbacks
  void OnMarkerDetected(const MarkerTarget& marker);
  void OnMarkerLost(const MarkerTarget& marker);

  // ---- controls
  // Reports the latest found marker as lost; nothing (one log line) before any was found.
  void ForceMarkerLost();
  void PlayStopNarration();
  void PlayNarration(float delay);
  void StopNarration();
  // Plays the shown part's video over the scan screen.
  void ShowVideo();
  // Stops the video task (the overlay closing the video); scanning resumes.
  void StopVideoTask();

  // The part table entry `partID` names, or null when it names none.
  content::EnginePart* shownPart();
  // Whether a part is on screen (found and not lost since).
  bool isShowingPart() const { return showing_; }
  // The back key: a video shown is closed, else a part shown is put away; with neither, home.
  bool Back();

 private:
  Task Detect(MarkerTarget marker);
  Task Lost(MarkerTarget marker);
  Task PlayNarrationTask(Ref<AudioClip> clip, float delay);
  Task PlayVideo(const VideoClip* video);
  void stopMarkerTasks();
  void slideVideoButton(bool in);
  void setLabel(Ref<Label>& label, const std::string& text);
  void giveCameraBack();
  // The entry a marker names (numeric value - 1), or -1 for a value outside 1..parts, a text or
  // bytes id, or an entry left empty in content.
  int positionOf(const MarkerTarget& marker) const;

  // While a video plays the tracker's camera is off, so its markers are reported lost; the
  // screen keeps the part, and scanning resumes (as it was) when the camera is back.
  void pauseScanning();
  void resumeScanning();

  MarkerManager::Id foundSub_ = 0, lostSub_ = 0;
  bool showing_ = false;
  std::optional<bool> scanningBeforeVideo_;
};

}  // namespace el
