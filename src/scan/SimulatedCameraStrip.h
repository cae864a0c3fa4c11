#pragma once
// The strip of the scan scenes that points the simulated camera, shown only when the tracker's
// camera is simulated (no webcam): it says so ("Simulated camera"), starts the camera on one
// target it can find (the scene's first picture card, else coded marker 1) and steers it from
// its buttons or the keys: left / right the previous / next target, up / down closer / farther,
// T tilts, P a whole page of the sheet (and back). While the tracker's camera is switched off
// after it ran (a video playing over the scan screen) the strip folds away, and comes back
// with the camera.

#include "platform/ar/SteerableCamera.h"
#include "platform/core/Component.h"

namespace el {

class SimulatedCameraStrip final : public Component {
  EL_TYPE(SimulatedCameraStrip)

 public:
  void describeMethods(Methods& m) override;

  void onStart() override;
  void onFrame() override;

  void Previous() { steer(CameraMove::Previous); }
  void Next() { steer(CameraMove::Next); }
  void Closer() { steer(CameraMove::Closer); }
  void Farther() { steer(CameraMove::Farther); }
  void Tilt() { steer(CameraMove::Tilt); }
  void WholePage() { steer(CameraMove::WholePage); }

 private:
  void steer(CameraMove move);

  bool cameraRan_ = false;
  Vec3 shownScale_ = Vec3::one();
};

}  // namespace el
