/*
 * Holds the input state in one static object that the setters change and the getters read. Held
 * keys, buttons and the mouse position last until changed, while the down and up marks and the
 * axis sums gather until endFrame clears them. Touches are ended and reset along with it.
 */
#include "platform/input/Input.h"

#include <map>
#include <set>

#include "platform/input/TextInput.h"

namespace el {

namespace {
struct State {
  std::set<std::string, std::less<>> held, down, up;
  bool mouse[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
  Vec2 mouse_pos{};
  std::map<std::string, float, std::less<>> axes;
};
State& st() {
  static State s;
  return s;
}
}  // namespace

bool Input::GetKey(std::string_view k) { return st().held.count(k) > 0; }
bool Input::GetKeyDown(std::string_view k) { return st().down.count(k) > 0; }
bool Input::GetKeyUp(std::string_view k) { return st().up.count(k) > 0; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && st().mouse[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && st().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && st().mouseUp[b]; }
float Input::GetAxis(std::string_view a) {
  auto it = st().axes.find(a);
  return it == st().axes.end() ? 0.0f : it->second;
}
Vec2 Input::mousePosition() { return st().mouse_pos; }

// Only a real change counts, so a repeated down event neither marks the key again nor reaches the
// text field. A press and release within one frame leave both marks set and the key not held.
void Input::setKey(std::string_view k, bool isDown) {
  auto& s = st();
  bool was = s.held.count(k) > 0;
  if (isDown && !was) {
    s.held.emplace(k);
    s.down.emplace(k);
    TextInput::keyPressed(k);  // the focused text field edits on key presses
  } else if (!isDown && was) {
    s.held.erase(s.held.find(k));
    s.up.emplace(k);
  }
}

void Input::setMouseButton(int b, bool isDown) {
  if (b < 0 || b >= 3) return;
  auto& s = st();
  if (isDown && !s.mouse[b]) s.mouseDown[b] = true;
  if (!isDown && s.mouse[b]) s.mouseUp[b] = true;
  s.mouse[b] = isDown;
}

void Input::setMousePosition(Vec2 p) { st().mouse_pos = p; }
// Several movements in a frame add up: 2 and then 3 read as 5.
void Input::addAxis(std::string_view a, float d) {
  auto& axes = st().axes;
  auto it = axes.find(a);
  if (it == axes.end())
    axes.emplace(std::string(a), d);
  else
    it->second += d;
}

void Input::endFrame() {
  auto& s = st();
  s.down.clear();
  s.up.clear();
  for (int i = 0; i < 3; ++i) s.mouseDown[i] = s.mouseUp[i] = false;
  s.axes.clear();
  Touches::endFrame();
}

void Input::reset() {
  st() = State{};
  Touches::reset();
}

}  // namespace el
