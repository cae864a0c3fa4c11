#pragma once

namespace el {

// Size of the screen (the window, or the headless backend's fixed size) in pixels.
struct Screen {
  static int width();
  static int height();
};

}  // namespace el
