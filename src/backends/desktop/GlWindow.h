#pragma once
// An SDL window with an OpenGL 3.3 core context. Without a display it uses SDL's off-screen
// video driver, which gives Mesa's software context all the same.

#include <functional>
#include <string>
#include <vector>

#include "backends/desktop/WindowPlacement.h"

struct SDL_Window;

namespace el::desktop {

class GlWindow {
 public:
  ~GlWindow() { close(); }
  // `hidden` makes a window nobody sees (headless screenshots). False with the reason.
  // `place`, when given, picks the window's place and size from the usable bounds of the
  // displays (w x h is then only the size of a full-screen window's restored state).
  using Placer = std::function<WindowRect(const std::vector<WindowRect>& displays)>;
  bool open(const char* title, int w, int h, bool fullscreen, bool hidden, std::string& error,
            const Placer& place = {});
  void close();
  bool isOpen() const { return window_ != nullptr; }
  bool offscreen() const { return offscreen_; }
  // Size in SDL's window units and of the drawable in pixels.
  void sizes(int& windowW, int& windowH, int& pixelW, int& pixelH) const;
  // Where the window is on the desktop and its size, in SDL's window units.
  WindowRect geometry() const;
  bool fullscreen() const;
  bool minimized() const;
  void swap();
  void makeCurrent();
  std::string glDescription() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
};

}  // namespace el::desktop
