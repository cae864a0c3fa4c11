#pragma once
// An SDL window with an OpenGL 3.3 core context. Without a display it uses SDL's off-screen
// video driver, which gives Mesa's software context all the same.

#include <string>

struct SDL_Window;

namespace el::desktop {

class GlWindow {
 public:
  ~GlWindow() { close(); }
  // `hidden` makes a window nobody sees (headless screenshots). False with the reason.
  bool open(const char* title, int w, int h, bool fullscreen, bool hidden, std::string& error);
  void close();
  bool isOpen() const { return window_ != nullptr; }
  bool offscreen() const { return offscreen_; }
  // Size in SDL's window units and of the drawable in pixels.
  void sizes(int& windowW, int& windowH, int& pixelW, int& pixelH) const;
  void swap();
  void makeCurrent();
  std::string glDescription() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
};

}  // namespace el::desktop
