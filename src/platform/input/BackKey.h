#pragma once
// The back key ("escape"; a phone's back key maps to it) goes back one level wherever the learner
// is: an open panel closes, else the screen is left for the one it came from (in the end Home),
// and Home asks whether to quit. Behaviours say what a press means for them by adding a step
// back at their level; the runtime hands each press, after the frame's events, to the panels
// first, then the screens, then the app, newest first within a level, until one takes it.

#include <functional>

namespace el {

class Component;

enum class BackLevel { Panel, Screen, App };

class BackKey {
 public:
  // `step` does its step back and returns true, or returns false when it has nothing to go back
  // from now (a closed panel). It is asked only while `owner` lives and is active and enabled;
  // adding again for the same owner and level replaces it.
  static void add(Component* owner, BackLevel level, std::function<bool()> step);
  static void remove(Component* owner);
  // A press as the runtime delivers it: true when some step took it.
  static bool press();
  // Called by the runtime once a frame: `press` when "escape" went down this frame.
  static void dispatch();
  static void reset();
};

}  // namespace el
