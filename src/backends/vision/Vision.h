#pragma once
// Plain value types of the recognition core: images, camera intrinsics and poses. Nothing here
// (nor in any other public header of src/vision/) includes OpenCV, so other subsystems can use
// the library without its headers.
//
// Conventions, used by every part of the library:
// - Pixel coordinates have the centre of the top-left pixel at (0, 0), x right, y down.
// - Camera frame: x right, y down, z forward (out of the lens), metres.
// - Target frame (marker or picture): origin at the centre of the target, x to its right edge,
//   y to its top edge, z out of the printed face towards the viewer.
// - A Pose maps target coordinates into camera coordinates: p_camera = rotation * p_target +
//   position.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace el::vision {

// A borrowed view of pixels: 1 channel (grey), 3 (BGR) or 4 (BGRA). `stride` is in bytes.
struct ImageView {
  const std::uint8_t* data = nullptr;
  int width = 0, height = 0, channels = 1, stride = 0;
  bool empty() const { return data == nullptr || width <= 0 || height <= 0; }
};

// An owned image (rows packed, no padding).
struct Image {
  int width = 0, height = 0, channels = 1;
  std::vector<std::uint8_t> pixels;

  Image() = default;
  Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c, 0) {}
  bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  ImageView view() const { return {pixels.data(), width, height, channels, width * channels}; }
  std::uint8_t* row(int y) { return pixels.data() + size_t(y) * width * channels; }
};

// Pinhole intrinsics (no lens distortion), in pixels.
struct CameraIntrinsics {
  float fx = 0, fy = 0, cx = 0, cy = 0;
  // Square pixels, principal point at the image centre, `horizontalFovDeg` across the width.
  static CameraIntrinsics fromFov(int width, int height, float horizontalFovDeg = 60.0f);
  bool valid() const { return fx > 0 && fy > 0; }
};

struct Pose {
  Vec3 position;
  Quat rotation;

  // Column-major 4x4 (OpenGL layout): m[col * 4 + row].
  void toMatrix(float m[16]) const;
  static Pose fromMatrix(const float m[16]);
  Vec3 apply(Vec3 p) const { return rotation * p + position; }
  Pose inverse() const;
  Pose operator*(const Pose& o) const {
    return {rotation * o.position + position, rotation * o.rotation};
  }
};

// Projects a camera-frame point to pixels. Returns false behind the camera.
bool project(const CameraIntrinsics& k, Vec3 pCamera, Vec2& pixel);

// Rotation between two poses' orientations in degrees, and the distance of their origins.
float rotationErrorDeg(const Pose& a, const Pose& b);
float positionError(const Pose& a, const Pose& b);

// What reading a picture file gave: the image, or an empty one with the reason in `error`.
// `warning` is set when the file was read but is damaged: a JPEG or PNG cut short decodes with
// its missing part filled in.
struct ImageRead {
  Image image;
  std::string error;
  std::string warning;
};
// Reads a PNG (or any format OpenCV reads) as grey, BGR or BGRA per `channels` (0 keeps the
// file's). Never throws: a missing or unreadable file, one that is no picture, and one whose
// header claims more pixels than OpenCV decodes (2^30) all come back as an error. Every reader
// of picture files goes through here.
ImageRead readImageFile(const std::string& path, int channels = 0);
// readImageFile's image alone: empty when the file cannot be read.
Image loadImage(const char* path, int channels = 0);
bool saveImage(const char* path, const ImageView& image);

}  // namespace el::vision
