#pragma once
// Keys, mouse buttons and axes as the behaviours read them during a frame. Backends (and the
// scenario runner) feed state changes in at the frame's event step; "down" and "up" last one
// frame. Key names are lower-case: "escape" (the back key on phones), "space", "a", "left", ...

#include <string>
#include <string_view>

#include "platform/input/Touch.h"
#include "platform/math/Math.h"

namespace el {

class Input {
 public:
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // "Mouse X", "Mouse Y" (movement this frame), "Mouse ScrollWheel".
  static float GetAxis(std::string_view axis);
  static Vec2 mousePosition();
  // Touches of this frame (see Touch.h).
  static int touchCount() { return Touches::count(); }
  static Touch GetTouch(int index) { return Touches::get(index); }

  // ---- fed by backends
  static void setKey(std::string_view key, bool down);
  static void setMouseButton(int button, bool down);
  static void setMousePosition(Vec2 p);
  static void addAxis(std::string_view axis, float delta);
  // Clears the one-frame states; the runtime calls it at the end of each frame.
  static void endFrame();
  static void reset();
};

}  // namespace el
