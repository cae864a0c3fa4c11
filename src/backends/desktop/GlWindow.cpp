/*
 * Opens an SDL window with an OpenGL context and answers questions about its size and state.
 * Opening goes in a fixed order: choose the video driver, start SDL's video, set the context
 * attributes, create the window, then the context. Each failure undoes what was started and
 * reports a reason. swap() and sizes() need an open window, while the geometry and state queries
 * also answer without one.
 */
#include "backends/desktop/GlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

namespace el::desktop {

namespace {
// A variable that is set but empty counts as no display.
bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}
}  // namespace

bool GlWindow::open(const char* title, int w, int h, bool fullscreen, bool hidden,
                    std::string& error, const Placer& place) {
  close();
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  // SDL reads the hint when video starts, so it must be set before that. A driver named in the
  // environment takes precedence.
  if ((!forced || !*forced) && !hasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video could not start: ") + SDL_GetError();
    return false;
  }
  // Asks SDL which driver it really took, as the environment may have chosen it.
  offscreen_ = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
  // These attributes affect only windows and contexts created afterwards, so they come before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own target
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (place) {
    std::vector<WindowRect> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
      SDL_Rect r;
      // A display whose bounds cannot be read is left out, so `place` may get a shorter list or an
      // empty one.
      if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    WindowRect at = place(displays);
    x = at.x, y = at.y, w = at.w, h = at.h;
  }
  window_ = SDL_CreateWindow(title, x, y, w, h, flags);
  if (!window_) {
    error = std::string("no window: ") + SDL_GetError();
    // close() stops SDL's video only when there is a window, so here it has to be done by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  // Creating the context also makes it current, which the version query needs. Version 3.3 reads
  // as 33.
  if (!context_ || epoxy_gl_version() < 33) {
    error = std::string("no OpenGL 3.3 core context: ") +
            (context_ ? "the driver offers less" : SDL_GetError());
    close();
    return false;
  }
  SDL_GL_SetSwapInterval(0);  // the backend paces frames itself
  return true;
}

// The context goes before its window. SDL counts starts of a subsystem, so this one quit matches
// the one start in open().
void GlWindow::close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

void GlWindow::sizes(int& ww, int& wh, int& pw, int& ph) const {
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  // On high-density screens the drawable has more pixels than the window has units; without a
  // usable answer the two are taken as equal.
  if (pw <= 0 || ph <= 0) pw = ww, ph = wh;
}

WindowRect GlWindow::geometry() const {
  WindowRect r;
  if (!window_) return r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  return r;
}

// SDL's desktop full-screen flag includes this bit, so the test catches the mode that open() uses.
bool GlWindow::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool GlWindow::minimized() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }
void GlWindow::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

// GL returns null for these when no context is current, and a question mark stands in.
std::string GlWindow::glDescription() const {
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string("OpenGL ") + (v ? v : "?") + " on " + (r ? r : "?");
}

}  // namespace el::desktop
