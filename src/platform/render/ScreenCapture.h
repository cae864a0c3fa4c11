#pragma once
// Captures of what the screen shows, written to picture files: PNG or JPEG by the file's
// extension (".jpg", ".jpeg", else PNG). A capture asked for during a frame is taken once that
// frame has been drawn, by the backend that draws it; a backend that draws nothing (headless)
// drops it. A capture that cannot be written goes unnoticed by the caller; the backend says why
// on its own output.

#include <string>
#include <vector>

namespace el {

class ScreenCapture {
 public:
  static void CaptureScreenshot(const std::string& file);

  // ---- for backends
  // The captures asked for since the last call, oldest first.
  static std::vector<std::string> takeRequests();
};

}  // namespace el
