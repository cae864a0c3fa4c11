#pragma once
// Where the camera feed's frames come from: a webcam, a video file, a still image or the
// virtual camera (VirtualCameraSource.h), behind one small interface. A source is read on the
// feed's worker thread only; opening happens on the caller's thread, so a failure is known at
// once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/vision/Vision.h"

namespace el::camera {

struct CameraFrame {
  vision::Image image;              // grey (1 channel) or BGR (3)
  vision::CameraIntrinsics camera;  // invalid: derived from the size and a 60 degree view
  double time = 0;                  // seconds of the feed's clock
  long index = 0;                   // frame number since the feed started
};

// A picture the feed looks for, as the scene describes it.
struct PictureSpec {
  std::string name;  // the trackable's name
  std::string file;  // PNG
  float widthMetres = 0.1f;
  bool operator==(const PictureSpec&) const = default;
};

// What the scene wants found: its pictures (analysis id = index here) and coded markers with
// ids 1..markerCount (0: any id from 1) of side markerSize.
struct TargetSpec {
  std::vector<PictureSpec> pictures;
  int markerCount = 0;
  float markerSize = 0.05f;
  bool operator==(const TargetSpec&) const = default;
};

class CameraSource {
 public:
  virtual ~CameraSource() = default;
  // "webcam", "video", "image" or "virtual".
  virtual const char* kind() const = 0;
  // For logs: "webcam /dev/video0", "video file clip.mp4", ...
  virtual std::string description() const = 0;
  // Frames a second; the feed asks for frames at this rate unless the source is live.
  virtual double fps() const { return 30; }
  // A live source waits for the device's next frame in read() and ignores the time asked for.
  virtual bool live() const { return false; }
  // The frame at `time` seconds since the feed started. False when no frame can be had (the
  // device went away); the feed then reports nothing seen for that frame.
  virtual bool read(double time, CameraFrame& out) = 0;
  // The scene's targets changed (the virtual camera prints them). Worker thread.
  virtual void setTargets(const TargetSpec&) {}
  // Device requests; false when the device cannot do it.
  virtual bool setAutoFocus(bool /*continuous*/) { return false; }
  virtual bool setTorch(bool) { return false; }
};

// A picture file as grey pixels; empty when it is missing or unreadable (the content check
// reports such files, so nothing is logged here).
vision::Image loadGreyPicture(const std::string& path);

// The V4L2 devices present (/dev/videoN), lowest number first.
std::vector<int> webcamDevices();
// Null with `error` set when the device does not open or gives no frame.
std::unique_ptr<CameraSource> openWebcam(int index, std::string& error);
// A video file, played at its own rate and looped. Null with `error` when unreadable.
std::unique_ptr<CameraSource> openVideoFile(const std::string& path, std::string& error);
// A still image (PNG, JPEG, ...) shown as every frame. Null with `error` when unreadable.
std::unique_ptr<CameraSource> openStillImage(const std::string& path, std::string& error);

// The camera named on the command line: "auto" (the first webcam that opens, else the virtual
// camera, saying so in one log line), a device number N, "virtual", or a file (a still image
// by its extension, else a video). Null with `error` when the choice cannot be opened.
std::unique_ptr<CameraSource> openCamera(const std::string& choice, std::string& error,
                                         std::uint64_t virtualSeed = 1);

}  // namespace el::camera
