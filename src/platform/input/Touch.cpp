/*
 * Keeps the frame's touches in one static vector, in the order they began. Presses, moves,
 * releases and cancels edit the entries during a frame; endFrame then removes the finished ones
 * and resets the rest, so it belongs between two frames. A finished touch ignores further moves
 * and releases.
 */
#include "platform/input/Touch.h"

#include <algorithm>

namespace el {

namespace {
std::vector<Touch>& list() {
  static std::vector<Touch> v;
  return v;
}
Touch* findMutable(int id) {
  for (auto& t : list())
    if (t.fingerId == id) return &t;
  return nullptr;
}
bool isOver(const Touch& t) {
  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}
}  // namespace

int Touches::count() { return static_cast<int>(list().size()); }

int Touches::downCount() {
  return static_cast<int>(
      std::count_if(list().begin(), list().end(), [](const Touch& t) { return !isOver(t); }));
}

Touch Touches::get(int index) {
  if (index < 0 || index >= count()) return Touch{};
  return list()[static_cast<size_t>(index)];
}

const std::vector<Touch>& Touches::all() { return list(); }

// The pointer leads into the list, so it does not outlast a later press, endFrame or reset.
const Touch* Touches::find(int fingerId) { return findMutable(fingerId); }

void Touches::press(int fingerId, Vec2 position) {
  Touch* t = findMutable(fingerId);
  if (t && !isOver(*t)) {
    move(fingerId, position);
    return;
  }
  // A finger that lifts and touches again in one frame keeps a single entry, now Began and last in
  // the list.
  if (t) std::erase_if(list(), [&](const Touch& o) { return o.fingerId == fingerId; });
  list().push_back({fingerId, position, {}, position, TouchPhase::Began});
}

void Touches::move(int fingerId, Vec2 position) {
  Touch* t = findMutable(fingerId);
  if (!t || isOver(*t)) return;
  // Moves within a frame add up: x going from 10 to 14 and then 19 gives a delta of 9.
  t->deltaPosition += position - t->position;
  t->position = position;
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;  // began this frame stays Began
}

void Touches::release(int fingerId) {
  if (Touch* t = findMutable(fingerId); t && !isOver(*t)) t->phase = TouchPhase::Ended;
}

void Touches::cancel(int fingerId) {
  if (Touch* t = findMutable(fingerId); t && !isOver(*t)) t->phase = TouchPhase::Canceled;
}

void Touches::endFrame() {
  std::erase_if(list(), isOver);
  for (auto& t : list()) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

void Touches::reset() { list().clear(); }

}  // namespace el
