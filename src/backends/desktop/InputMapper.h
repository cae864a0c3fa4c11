#pragma once
// Turns SDL events into the runtime's input actions: keys (SDL key names in lower case, the back
// key as "escape"), mouse buttons, axes and position, touches (the mouse is one touch, SDL
// fingers are others) and pointer presses for drags and clicks. The right button drags too (a
// pointer of its own that clicks nothing), so a view turns with either button; the wheel is the
// "Mouse ScrollWheel" axis, which scroll views and the zooming views read.
// Only this header's users see SDL; the actions are plain data so tests can check them.

#include <SDL2/SDL_events.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace el::desktop {

struct InputAction {
  enum Kind {
    Key,            // name, down
    MouseButton,    // button (0 left, 1 right, 2 middle), down
    MousePosition,  // position
    Axis,           // name ("Mouse X", "Mouse Y", "Mouse ScrollWheel"), value
    TouchPress,     // id, position
    TouchMove,      // id, position
    TouchRelease,   // id
    PointerPress,   // id, position (drags and button clicks)
    PointerMove,    // id, position
    PointerRelease  // id, position
  };
  InputAction(Kind k, int i = 0, Vec2 p = {}, std::string n = {}, float v = 0, bool d = false)
      : kind(k), id(i), position(p), name(std::move(n)), value(v), down(d) {}
  Kind kind;
  int id = 0;
  Vec2 position{};
  std::string name;
  float value = 0;
  bool down = false;
  bool operator==(const InputAction&) const = default;
};

class InputMapper {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kRightPointer = -1;  // the pointer of a right-button drag

  // Window size in SDL's coordinates and the drawable's size in pixels (they differ on HiDPI).
  void setSizes(int windowW, int windowH, int pixelW, int pixelH);
  // Appends the actions of one SDL event.
  void map(const SDL_Event& e, std::vector<InputAction>& out);
  // Once a frame after the events (nothing to do today; kept for the backend's frame loop).
  void endFrame(std::vector<InputAction>& out);

  static std::string keyName(SDL_Keycode key);

 private:
  Vec2 toPixels(float x, float y) const;
  int fingerId(SDL_FingerID f);

  int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
  Vec2 mouse_{};
  bool mouseDown_ = false, rightDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
};

}  // namespace el::desktop
