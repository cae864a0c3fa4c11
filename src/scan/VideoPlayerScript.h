#pragma once
// The legacy scanner's video overlay: while a part's video plays over the scan screen it
// slides the screen's controls (side bar, model viewer, bottom and top bars, logo, exit button)
// out of the way, brings them back on request and hides them again 5 s later; closing the video
// stops it and gives the camera image back to the tracker.

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoPlayer.h"

namespace el {

class MarkerHandler;

class VideoPlayerScript final : public Component {
  EL_TYPE(VideoPlayerScript)

 public:
  // ---- fields (content order)
  Ref<RectTransform> sidebar;             // hides to the left
  Ref<RectTransform> modelViewer;         // hides to the right
  Ref<RectTransform> bottomBarContainer;  // hides downwards
  Ref<RectTransform> bottomBar;           // hides downwards
  Ref<RectTransform> topBar;              // hides upwards
  Ref<RectTransform> logo;                // hides to the left
  Ref<RectTransform> exitButton;          // shrinks to nothing
  Ref<VideoPlayer> videoPlayer;
  Ref<Node> videoRender;  // the video surface; active only while a video is shown
  Ref<MarkerHandler> markerHandler;
  // ---- run-time state
  float modelViewerOriginalPosX = 0;  // taken before the first frame
  bool isShowingUI = false;
  TaskId routine = 0;  // the latest auto-hide task

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onStart() override;

  // Slides the controls out after `delay` s, when the video has more than `delay` s left.
  void HideUI(float delay);
  // Slides them back after `delay` s and hides them again 5 s after that.
  void ShowUI(float delay);
  void ToggleUI();
  // Stops the video and returns to the camera image; the controls come back and stay.
  void CloseVideo();

  static constexpr double kAutoHideAfter = 5;  // seconds

 private:
  Task HideUITask(float delay);
  void slide(float delay, bool out);
};

}  // namespace el
