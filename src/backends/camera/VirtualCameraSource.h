#pragma once
// The built-in virtual camera as a camera source: the recognition core's VirtualCamera held by
// a simulated hand over the scene's targets. What is in view is set by a View: either cards cut
// from the printable sheet (chosen markers and pictures, each at its printed size, side by side
// on one page) or a whole page of the sheet. Frames are deterministic for a seed: frame k shows
// time k / fps.
//
// The view may be changed from any thread; a frame uses the view as it was when it was read.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/camera/CameraSource.h"

namespace el::camera {

struct VirtualView {
  struct Item {
    enum Kind { Marker, Picture } kind = Marker;
    int id = 0;        // marker id
    std::string name;  // picture: the trackable's name
    bool operator==(const Item&) const = default;
  };
  std::vector<Item> items;  // in the order they were shown, left to right
  int page = 0;             // > 0: that page of the sheet instead of the items
  float distance = 0.4f;    // metres from the camera to the middle of what is shown
  float tiltDeg = 0;        // view axis against the page's normal
  bool moving = false;      // hand-held sway and motion blur, else held still
  // Parts on the sheet a page view shows, when the scene's targets give fewer (a scene of coded
  // markers only has no pictures to count).
  int sheetParts = 0;
  bool operator==(const VirtualView&) const = default;
};

struct VirtualCameraOptions {
  int width = 640, height = 480;
  float horizontalFovDeg = 60;
  double fps = 30;
  std::uint64_t seed = 1;
};

class VirtualCameraSource final : public CameraSource {
 public:
  explicit VirtualCameraSource(VirtualCameraOptions options = {});
  ~VirtualCameraSource() override;

  const char* kind() const override { return "virtual"; }
  std::string description() const override;
  double fps() const override { return options_.fps; }
  bool read(double time, CameraFrame& out) override;
  void setTargets(const TargetSpec& wanted) override;

  // ---- the view (any thread)
  VirtualView view() const;
  void setView(const VirtualView& view);
  // Adds an item to what is in view (leaving a page view); false when it is already in view.
  bool show(const VirtualView::Item& item);
  bool hide(const VirtualView::Item& item);
  void hideAll();
  // The horizontal field of view, matched by the app to what the AR camera draws.
  void setHorizontalFov(float degrees);
  const VirtualCameraOptions& options() const { return options_; }

  // Ground truth of the last frame read, for tests and the bench: where each shown target was.
  struct Truth {
    VirtualView::Item item;
    vision::Pose pose;  // as the recognition core reports it (Vision.h)
    float sidePixels = 0;
    bool inView = false;
  };
  std::vector<Truth> lastTruth() const;

 private:
  struct Impl;
  VirtualCameraOptions options_;
  mutable std::mutex mutex_;  // guards view_, fov and lastTruth_
  VirtualView view_;
  std::vector<Truth> lastTruth_;
  std::unique_ptr<Impl> impl_;  // worker thread only
};

}  // namespace el::camera
