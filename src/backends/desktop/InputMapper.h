#pragma once
// Turns SDL events into the runtime's input actions: keys (SDL key names in lower case, the back
// key as "escape"), mouse buttons, axes and position, touches (the mouse is one touch, SDL
// fingers are others) and pointer presses for drags and clicks. A pinch can be made without a
// touch screen: the mouse wheel, or a drag with ctrl held, moves two virtual fingers apart.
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
  static constexpr int kPinchFingers[2] = {100, 101};
  static constexpr float kPinchStart = 200;     // pixels between the virtual fingers
  static constexpr float kPinchPerNotch = 20;   // pixels a wheel notch spreads them
  static constexpr int kWheelPinchFrames = 12;  // frames without a notch that end a wheel pinch

  // Window size in SDL's coordinates and the drawable's size in pixels (they differ on HiDPI).
  void setSizes(int windowW, int windowH, int pixelW, int pixelH);
  // Appends the actions of one SDL event.
  void map(const SDL_Event& e, std::vector<InputAction>& out);
  // Once a frame after the events: ends a wheel pinch that has gone quiet.
  void endFrame(std::vector<InputAction>& out);
  bool pinching() const { return pinch_ != PinchSource::None; }
  float pinchDistance() const { return pinchDistance_; }

  static std::string keyName(SDL_Keycode key);

 private:
  enum class PinchSource { None, Wheel, CtrlDrag };
  Vec2 toPixels(float x, float y) const;
  int fingerId(SDL_FingerID f);
  void pinchTo(float distance, std::vector<InputAction>& out);
  void endPinch(std::vector<InputAction>& out);

  int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
  Vec2 mouse_{};
  bool mouseDown_ = false;
  PinchSource pinch_ = PinchSource::None;
  Vec2 pinchCentre_{};
  float pinchDistance_ = 0, pinchStartY_ = 0;
  int quietFrames_ = 0;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
};

}  // namespace el::desktop
