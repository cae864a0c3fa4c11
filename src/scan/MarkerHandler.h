#pragma once
// The legacy scanner of coded markers. This half plays a part's video inside the app through
// the video overlay (VideoPlayerScript): the tracker's camera is off while the video plays and
// the overlay's controls slide away 1 s after it starts and come back at its end.

#include <vector>

#include "content/EnginePart.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoPlayer.h"

namespace el {

class VideoPlayerScript;

class MarkerHandler final : public Component {
  EL_TYPE(MarkerHandler)

 public:
  // ---- fields (content order; the found/lost and narration fields follow with that half)
  std::vector<content::EnginePart> parts;  // entry i answers marker value i + 1
  Ref<RectTransform> videoButtonRect;
  Ref<VideoPlayer> videoPlayer;
  Ref<VideoPlayerScript> videoPlayerScript;
  Ref<AudioSource> videoAudioSource;  // receives the video's sound
  Ref<TrackerCamera> ARCamera;        // off while a video plays
  // ---- run-time state
  int partID = -1;  // index of the last found part in `parts`
  TaskId videoPlayback = 0;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onStart() override;

  // Plays the shown part's video over the scan screen.
  void ShowVideo();
  void StopVideoTask();

 private:
  Task PlayVideo(const VideoClip* video);
  void giveCameraBack();
};

}  // namespace el
