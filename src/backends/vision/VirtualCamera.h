#pragma once
// The virtual camera: a hand-held camera looking at a printed page (the marker sheet, or any
// board of targets) lying on a cluttered table. It renders grey frames with perspective, camera
// sway, motion and focus blur, noise and light changes, and returns the ground truth of every
// target in view. Everything is deterministic for a seed: the same seed, shot and time give the
// same pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/vision/MarkerSheet.h"
#include "backends/vision/Vision.h"

namespace el::vision {

// A flat page: a grey raster and where its targets are, in mm from its top-left corner.
struct Board {
  Image image;  // grey, covering widthMm x heightMm
  float widthMm = 0, heightMm = 0;
  std::vector<SheetItem> items;  // `page` and `part` are informative only
};

// Page `page` of the printable sheet.
Board sheetBoard(const std::vector<SheetPart>& parts, const SheetOptions& options, int page,
                 float pixelsPerMm = 8);
// A page with one target of `widthMm` in its middle and `marginMm` of white around it; a grey
// target image covers its whole rectangle (for a marker pass markerImage(id, n, 0)).
Board singleTargetBoard(const Image& target, SheetItem::Kind kind, int id, float widthMm,
                        float marginMm, float pixelsPerMm = 8);

struct Shot {
  int width = 640, height = 480;
  float fovDeg = 60;  // horizontal
  // Items (indexes into Board::items) the camera aims at: the view centres on their middle.
  // Empty: the middle of the board.
  std::vector<int> aim;
  // Camera to aim point, metres. When `targetPixels` > 0 the distance is chosen instead so
  // that the first aimed item is about that many pixels wide.
  float distance = 0.4f;
  float targetPixels = 0;
  float tiltDeg = 0;           // angle between the view axis and the page's normal
  float tiltDirectionDeg = 0;  // direction on the page of the axis the camera tilts about
  float rollDeg = 0;           // rotation about the view axis
  Vec2 shiftPixels;            // where the aim point lands, relative to the frame centre

  // Hand-held motion: sway of the view direction (degrees) and of the position (mm), each a sum
  // of slow sinusoids; motion blur follows from the image speed over the exposure.
  bool moving = false;
  float swayDeg = 2.5f, swayMm = 15;
  float exposureMs = 12;

  float focusBlur = 0;      // Gaussian sigma in pixels
  float noise = 0;          // Gaussian sigma in grey levels
  float brightness = 1;     // gain on the lit page
  float lightGradient = 0;  // brightness change across the frame (0.3: 30 % darker on one side)
  float black = 30, white = 225;  // grey levels of ink and paper under even light
};

struct TruthItem {
  SheetItem::Kind kind = SheetItem::Marker;
  int id = 0;
  int item = 0;          // index into Board::items
  Vec2 corners[4];       // top-left, top-right, bottom-right, bottom-left, pixels
  Pose pose;             // target in camera coordinates (see Vision.h), metres
  float sidePixels = 0;  // mean edge length
  bool inView = false;   // all four corners inside the frame
};

struct Frame {
  Image image;  // grey
  CameraIntrinsics camera;
  double time = 0;
  std::vector<TruthItem> truth;  // every board item, in view or not
  const TruthItem* find(SheetItem::Kind kind, int id) const;
};

class VirtualCamera {
 public:
  VirtualCamera(Board board, std::uint64_t seed);
  ~VirtualCamera();
  VirtualCamera(VirtualCamera&&) noexcept;
  VirtualCamera& operator=(VirtualCamera&&) noexcept;

  const Board& board() const;

  // The frame at `time` seconds of the shot (time matters only for moving shots and noise).
  Frame render(const Shot& shot, double time = 0) const;
  // `count` frames at `fps`, from time 0.
  std::vector<Frame> sequence(const Shot& shot, int count, double fps = 30) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace el::vision
