/*
 * Translates SDL events one at a time into plain actions appended to the caller's list. Positions
 * go through the sizes given to setSizes(), so those must be current before map() runs, or points
 * land in the wrong place. Between events the mapper remembers the last mouse position, which of
 * the two dragging buttons are down, and a number for each finger, so that moves and releases
 * carry the same id as the press that began them.
 */
#include "backends/desktop/InputMapper.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>
#include <cctype>

namespace el::desktop {

using A = InputAction;

std::string InputMapper::keyName(SDL_Keycode key) {
  if (key == SDLK_AC_BACK) return "escape";  // a phone's back key
  std::string n = SDL_GetKeyName(key);
  // tolower() is undefined for negative values, and bytes of a non-ASCII key name can be negative
  // as plain char, hence the cast.
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

void InputMapper::setSizes(int ww, int wh, int pw, int ph) {
  // Sizes of zero or less become 1, so toPixels() never divides by zero.
  windowW_ = std::max(1, ww);
  windowH_ = std::max(1, wh);
  pixelW_ = std::max(1, pw);
  pixelH_ = std::max(1, ph);
}

// With a window of 800x600 and 1600x1200 pixels, the point (100, 50) becomes (200, 1100).
Vec2 InputMapper::toPixels(float x, float y) const {
  // SDL counts from the top-left in window units; the runtime from the bottom-left in pixels.
  float sx = float(pixelW_) / float(windowW_), sy = float(pixelH_) / float(windowH_);
  return {x * sx, float(pixelH_) - y * sy};
}

// Finger numbers start at 1, which keeps them apart from kMouseFinger (0) and kRightPointer (-1).
int InputMapper::fingerId(SDL_FingerID f) {
  auto it = fingers_.find(f);
  if (it != fingers_.end()) return it->second;
  return fingers_[f] = nextFinger_++;
}

void InputMapper::map(const SDL_Event& e, std::vector<InputAction>& out) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      out.push_back({A::Key, 0, {}, keyName(e.key.keysym.sym), 0, e.type == SDL_KEYDOWN});
      return;

    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger: the finger counts
      Vec2 p = toPixels(float(e.motion.x), float(e.motion.y));
      // The delta is taken after conversion, so it is in pixels and moving the mouse up gives a
      // positive "Mouse Y".
      Vec2 d = p - mouse_;
      mouse_ = p;
      out.push_back({A::MousePosition, 0, p});
      if (d.x != 0) out.push_back({A::Axis, 0, {}, "Mouse X", d.x});
      if (d.y != 0) out.push_back({A::Axis, 0, {}, "Mouse Y", d.y});
      if (mouseDown_) {
        out.push_back({A::TouchMove, kMouseFinger, p});
        out.push_back({A::PointerMove, kMouseFinger, p});
      }
      if (rightDown_) out.push_back({A::PointerMove, kRightPointer, p});
      return;
    }

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b < 0) return;
      Vec2 p = toPixels(float(e.button.x), float(e.button.y));
      mouse_ = p;
      out.push_back({A::MouseButton, b, p, {}, 0, down});
      if (b == 1) {
        // A drag only: no touch (it must not make a pinch with the left button's finger).
        if (down == rightDown_) return;
        rightDown_ = down;
        out.push_back({down ? A::PointerPress : A::PointerRelease, kRightPointer, p});
        return;
      }
      if (b != 0) return;
      // A repeated press or release stops here, so touch and pointer presses stay paired with
      // their releases.
      if (down == mouseDown_) return;
      mouseDown_ = down;
      out.push_back({down ? A::TouchPress : A::TouchRelease, kMouseFinger, p});
      out.push_back({down ? A::PointerPress : A::PointerRelease, kMouseFinger, p});
      return;
    }

    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      float notches = e.wheel.preciseY;
      // A flipped wheel reports the opposite sign; negating it gives both settings the same
      // direction.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) return;
      out.push_back({A::Axis, 0, {}, "Mouse ScrollWheel", notches});
      return;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are 0..1 of the window.
      Vec2 p{e.tfinger.x * float(pixelW_), float(pixelH_) - e.tfinger.y * float(pixelH_)};
      int id = fingerId(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        out.push_back({A::TouchPress, id, p});
        out.push_back({A::PointerPress, id, p});
      } else if (e.type == SDL_FINGERMOTION) {
        out.push_back({A::TouchMove, id, p});
        out.push_back({A::PointerMove, id, p});
      } else {
        out.push_back({A::TouchRelease, id, p});
        out.push_back({A::PointerRelease, id, p});
        fingers_.erase(e.tfinger.fingerId);
        // Numbering restarts once no finger is left, so a new finger can't take the id of one
        // still down: with 1 and 2 down, lifting 1 and touching again gives 3.
        if (fingers_.empty()) nextFinger_ = 1;
      }
      return;
    }
    default:
      return;
  }
}

void InputMapper::endFrame(std::vector<InputAction>&) {}

}  // namespace el::desktop
