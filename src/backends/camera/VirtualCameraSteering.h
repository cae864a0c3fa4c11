#pragma once
// The virtual camera as the learner points it from the scan screen (SteerableCamera): one
// target of the scene at a time, in the order pictures, then coded markers; or the page of the
// printed sheet that holds it. Main thread only: it reads the tracker's trackables.

#include <vector>

#include "backends/camera/VirtualCameraSource.h"
#include "platform/ar/SteerableCamera.h"

namespace el::camera {

class VirtualCameraSteering final : public SteerableCamera {
 public:
  explicit VirtualCameraSteering(VirtualCameraSource& camera) : camera_(camera) {}

  // Off: lookAtFirst() leaves the view as it is (a script says what the camera sees).
  bool startOnFirstTarget = true;

  void lookAtFirst(int markerCount) override;
  void move(CameraMove move) override;
  std::string showing() const override;

  // Distances (metres) and angles it keeps to: every target is found within them.
  static constexpr float kStartDistance = 0.35f, kNearest = 0.2f, kFarthest = 0.55f;
  static constexpr float kStep = 0.05f, kPageDistance = 0.35f;
  static constexpr float kTilts[] = {0, 20, 40};

 private:
  std::vector<VirtualView::Item> targets() const;
  int pageOf(const VirtualView::Item& item) const;  // 1-based page of the printed sheet
  void showTarget(VirtualView view);

  VirtualCameraSource& camera_;
  int markerCount_ = 0;
  size_t index_ = 0;
  float distance_ = kStartDistance;  // of a single target (a page is seen from farther)
};

}  // namespace el::camera
