#pragma once
// The latest frame of the device camera, process-wide: the tracker's camera feed sets it from its
// thread; the renderer draws it behind a camera with cameraImageBackground. No window headers.

#include <cstdint>
#include <vector>

namespace el {

// Copies an RGB frame (w x h, 3 bytes a pixel, rows top first). Safe from any thread.
void setCameraImage(const std::uint8_t* rgb, int w, int h);
// Forgets the frame (the camera stopped).
void clearCameraImage();
// Whether a frame is held now (set and not forgotten since).
bool hasCameraImage();
// Copies the frame into `rgb` when it changed since `generation` (which is then updated); false
// when there is no newer frame.
bool takeCameraImage(std::vector<std::uint8_t>& rgb, int& w, int& h, std::uint64_t& generation);
// Counts the frames set and cleared: a new value means a new picture to draw.
std::uint64_t cameraImageGeneration();

}  // namespace el
