#pragma once
// Pointer drags delivered to the node under the pointer. A component that wants drags derives
// from DragHandler as well as from Component:
//
//   class Viewer : public Component, public DragHandler {
//     void OnBeginDrag(const PointerEvent& e) override { ... e.delta ... }
//     void OnDrag(const PointerEvent& e) override;
//     void OnEndDrag(const PointerEvent& e) override;
//   };
//
// PointerEvents turns presses, moves and releases (from a backend or a script, at the event
// step) into drags and clicks: a press picks the node under it; once the pointer has moved
// dragThreshold pixels the drag begins (OnBeginDrag, then OnDrag, with the movement so far),
// every further move is an OnDrag with its delta, and the release ends it (OnEndDrag). A press
// also picks the button under it (buttonAt, ui/HitTest.h), and a release on that same button
// clicks it. Scripts may deliver drags to a node directly with sendDrag().

#include <vector>

#include "platform/math/Math.h"

namespace el {

class Node;

struct PointerEvent {
  int pointerId = 0;
  Vec2 position{};         // pixels from the lower-left corner
  Vec2 pressPosition{};    // where the press began
  Vec2 delta{};            // movement since the previous event of this pointer
  Node* target = nullptr;  // the node the drag is delivered to
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

enum class DragPhase { Begin, Drag, End };

// Delivers one drag event to every enabled component on an active `node` that is a
// DragHandler, in component order; returns how many got it.
int sendDrag(Node* node, DragPhase phase, const PointerEvent& event);
// The handler's hook for that phase of a drag.
void deliverDrag(DragHandler& handler, DragPhase phase, const PointerEvent& event);

// The node that takes drags under a screen point: the last-drawn UI rect containing the point
// whose node or a parent has a DragHandler; failing that, the nearest collider hit by a ray
// from the main camera whose node or a parent has one. Null when there is none.
Node* dragTargetAt(Vec2 screenPoint);

class PointerEvents {
 public:
  static float dragThreshold;  // pixels, 10 by default

  // A pointer that does not `click` only drags: its release clicks no button (the mouse's right
  // button, which turns a view as a finger's drag does).
  static void press(int pointerId, Vec2 position, bool click = true);
  static void move(int pointerId, Vec2 position);
  static void release(int pointerId, Vec2 position);
  // Whether the pointer is dragging now.
  static bool dragging(int pointerId);
  static void reset();
};

}  // namespace el
