#pragma once
// The desktop backend: the app in an SDL2 window drawn with OpenGL 3.3, SDL input and sound.
// With no display (no DISPLAY or WAYLAND_DISPLAY) it runs on SDL's off-screen video driver, so a
// server still draws frames and screenshots. While it is open, links open in the system browser
// (except in scripted runs). This header is all other code sees of it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Backend.h"

namespace el::desktop {

struct DesktopOptions {
  // Scripted runs: every frame lasts the configured frame time, as in headless runs, so a
  // scenario gives the same log in the window (frames are still paced to be watchable).
  bool simulatedClock = false;
  // Seconds of app time and PNG files: a screenshot of the first frame at or after each time.
  std::vector<std::pair<double, std::string>> screenshotsAt;
  // Sleep to the target frame rate (benchmarks turn it off).
  bool pace = true;
};

// Registers the "desktop" backend (tried before headless). Call once before the app starts.
void registerDesktopBackend(DesktopOptions options = {});
std::unique_ptr<Backend> makeDesktopBackend(DesktopOptions options);

// Frames the desktop backend has drawn in this process: it draws a frame only when what the
// screen shows may have changed (something moved, input, the window exposed or resized).
std::uint64_t drawnFrameCount();

// Draws the runtime's current state off-screen and writes it as a PNG, for backends that draw
// nothing (headless). False with the reason when no OpenGL 3.3 context can be made or the file
// cannot be written; `noContext` tells the first case apart.
bool renderScreenshot(const std::string& file, std::string& error, bool* noContext = nullptr);

}  // namespace el::desktop
