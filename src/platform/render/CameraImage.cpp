/*
 * Holds one shared copy of the newest camera picture behind a mutex, with a counter that rises on
 * each set or clear. Readers keep the counter they last saw and copy pixels only when it differs.
 */
#include "platform/render/CameraImage.h"

#include <mutex>

namespace el {

namespace {
struct Latest {
  std::mutex mutex;
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  std::uint64_t generation = 0;
};
Latest& latest() {
  static Latest l;
  return l;
}
}  // namespace

void setCameraImage(const std::uint8_t* rgb, int w, int h) {
  if (!rgb || w <= 0 || h <= 0) return;
  auto& l = latest();
  std::lock_guard lock(l.mutex);
  l.rgb.assign(rgb, rgb + static_cast<size_t>(w) * h * 3);
  l.w = w;
  l.h = h;
  ++l.generation;
}

void clearCameraImage() {
  auto& l = latest();
  std::lock_guard lock(l.mutex);
  l.rgb.clear();
  l.w = l.h = 0;
  // Clearing counts as a change, so the next take returns true with an empty buffer and zero size.
  ++l.generation;
}

bool hasCameraImage() {
  auto& l = latest();
  std::lock_guard lock(l.mutex);
  return !l.rgb.empty();
}

bool takeCameraImage(std::vector<std::uint8_t>& rgb, int& w, int& h, std::uint64_t& generation) {
  auto& l = latest();
  std::lock_guard lock(l.mutex);
  if (l.generation == generation) return false;
  rgb = l.rgb;
  w = l.w;
  h = l.h;
  generation = l.generation;
  return true;
}

std::uint64_t cameraImageGeneration() {
  auto& l = latest();
  std::lock_guard lock(l.mutex);
  return l.generation;
}

}  // namespace el
