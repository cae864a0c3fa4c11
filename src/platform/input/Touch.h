#pragma once
// Touches on the screen as behaviours read them during a frame: count, positions (pixels from
// the lower-left corner), movement since the last frame and phases. Backends and scenario
// scripts feed presses, moves and releases at the frame's event step; a touch that ends is still
// listed (phase Ended) in the frame it ends and gone in the next one.

#include <vector>

#include "platform/math/Math.h"

namespace el {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  Vec2 position{};
  Vec2 deltaPosition{};  // movement since the last frame
  Vec2 startPosition{};  // where it began
  TouchPhase phase = TouchPhase::Canceled;
};

class Touches {
 public:
  // Touches of this frame, in the order they began, ended ones of this frame included.
  static int count();
  // Touches still down (not ended or cancelled this frame).
  static int downCount();
  // The touch at `index` in 0..count()-1; an empty Canceled touch (fingerId -1) outside.
  static Touch get(int index);
  static const std::vector<Touch>& all();
  static const Touch* find(int fingerId);

  // ---- fed by backends and scenarios
  // A finger that is already down is moved instead.
  static void press(int fingerId, Vec2 position);
  // Moving a finger that is not down does nothing.
  static void move(int fingerId, Vec2 position);
  static void release(int fingerId);
  static void cancel(int fingerId);

  // Ends the frame: ended touches go, the others become Stationary with no movement.
  // Input::endFrame calls it.
  static void endFrame();
  static void reset();
};

}  // namespace el
