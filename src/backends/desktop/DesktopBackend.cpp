#include "backends/desktop/DesktopBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "backends/desktop/DesktopAudio.h"
#include "backends/desktop/FrameRenderer.h"
#include "backends/desktop/GlWindow.h"
#include "backends/desktop/InputMapper.h"
#include "backends/desktop/InputRouter.h"
#include "backends/desktop/PictureFiles.h"
#include "backends/desktop/TextInputBridge.h"
#include "platform/app/Url.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/DrawnState.h"
#include "platform/render/ScreenCapture.h"

namespace el::desktop {

namespace {

// Lines about the backend itself go to stderr only: the app's log stays the same as in a
// headless run of the same scenario.
void note(const std::string& line) {
  if (Log::echo()) std::fprintf(stderr, "desktop: %s\n", line.c_str());
}

std::uint64_t drawnFrames = 0;

std::filesystem::path fontFolder() {
  if (Content* c = currentContent(); c && std::filesystem::exists(c->root() / "fonts"))
    return c->root() / "fonts";
  return std::filesystem::path(ENGINELAB_SOURCE_ASSETS) / "fonts";
}

class DesktopBackend final : public Backend {
 public:
  explicit DesktopBackend(DesktopOptions o) : options_(std::move(o)) {
    std::sort(options_.screenshotsAt.begin(), options_.screenshotsAt.end());
  }
  ~DesktopBackend() override { close(); }

  const char* name() const override { return "desktop"; }
  bool simulated() const override { return options_.simulatedClock; }

  bool open(const BackendConfig& c, Runtime& rt) override {
    config_ = c;
    std::string error;
    // A window a person uses opens fitted to the display, or as they left it last time; a
    // scripted run keeps the size it was given, so its screen is the same on every desktop.
    GlWindow::Placer place;
    if (!c.sizeGiven && !c.fullscreen && !options_.simulatedClock)
      place = [](const std::vector<WindowRect>& displays) {
        return placeWindow(displays, readRememberedWindow(), 1280, 720);
      };
    if (!window_.open("EngineLab", c.width, c.height, c.fullscreen, false, error, place)) {
      note(error);
      return false;
    }
    if (!renderer_.init(fontFolder(), error)) {
      note(error);
      window_.close();
      return false;
    }
    int pw, ph, ww, wh;
    window_.sizes(ww, wh, pw, ph);
    mapper_.setSizes(ww, wh, pw, ph);
    rt.setScreenSize(pw, ph);
    WindowRect at = window_.geometry();
    note(std::string(window_.offscreen() ? "off-screen " : "window ") + std::to_string(pw) + "x" +
         std::to_string(ph) + " at " + std::to_string(at.x) + "," + std::to_string(at.y) + ", " +
         window_.glDescription());
    audio_.open(note);
    text_.open(renderer_.ui().fonts());
    last_ = Clock::now();
    // Links open in the system browser for the person at the window; scripted runs only log
    // them, as headless runs do, so a scenario's log is the same in both.
    Url::setHeadless(options_.simulatedClock);
    return true;
  }

  double beginFrame(Runtime& rt) override {
    std::vector<InputAction> actions;
    auto postActions = [&] {
      if (!actions.empty())
        rt.post([this, list = std::move(actions)] {
          for (auto& a : list) router_.apply(a);
        });
      actions.clear();
    };
    {
      int ww, wh, pw, ph;
      window_.sizes(ww, wh, pw, ph);
      text_.sync(ph, float(pw) / float(std::max(1, ww)), float(ph) / float(std::max(1, wh)));
    }
    SDL_Event e;
    std::function<void()> typed;
    while (SDL_PollEvent(&e)) {
      // Input, and the window shown, exposed or resized: the next frame is drawn.
      mustDraw_ = true;
      if (e.type == SDL_QUIT) {
        rt.requestQuit();
      } else if (e.type == SDL_WINDOWEVENT) {
        windowEvent(e.window, rt);
      } else if (text_.take(e, typed)) {
        postActions();  // keys and text reach the field in the order they were typed
        rt.post(std::move(typed));
      } else {
        mapper_.map(e, actions);
      }
    }
    mapper_.endFrame(actions);
    postActions();

    auto now = Clock::now();
    double real = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    if (options_.simulatedClock) return config_.frameTime;
    // A stall (a dragged window, a debugger) must not hand the game one huge step.
    return std::clamp(real, 0.0, 0.25);
  }

  void endFrame(Runtime& rt) override {
    // Drawn only when what it shows may have changed: an idle screen costs no drawing.
    std::vector<std::string> captures = ScreenCapture::takeRequests();
    std::uint64_t digest = drawnStateDigest(rt);
    bool shotDue = !options_.screenshotsAt.empty() &&
                   rt.unscaledTime + 1e-9 >= options_.screenshotsAt.front().first;
    bool draw = mustDraw_ || digest != digest_ || !captures.empty() || shotDue;
    if (draw) {
      renderer_.render(rt.screenWidth, rt.screenHeight);
      ++drawnFrames;
      digest_ = digest;
      mustDraw_ = false;
    }
    // Captures behaviours asked for during the frame, of the frame as drawn.
    for (const std::string& file : captures) screenshot(file);
    while (!options_.screenshotsAt.empty() &&
           rt.unscaledTime + 1e-9 >= options_.screenshotsAt.front().first) {
      std::string file = options_.screenshotsAt.front().second;
      options_.screenshotsAt.erase(options_.screenshotsAt.begin());
      if (screenshot(file)) note("screenshot " + file);
    }
    if (draw && !window_.offscreen()) {
      int ww, wh, pw, ph;
      window_.sizes(ww, wh, pw, ph);
      renderer_.present(pw, ph);
      window_.swap();
    }
    pace(rt, draw);
  }

  bool screenshot(const std::string& file) override {
    std::vector<std::uint8_t> rgb;
    int w, h;
    std::string error;
    std::error_code ec;
    auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!renderer_.readPixels(rgb, w, h) || !writePicture(file, rgb.data(), w, h, error)) {
      note(error.empty() ? "nothing drawn yet for " + file : error);
      return false;
    }
    return true;
  }

  void close() override {
    Url::setHeadless(true);
    if (!window_.isOpen()) return;
    // The next start opens the window where this one was left (not a full-screen or
    // minimised one, nor a scripted run's).
    if (!window_.offscreen() && !window_.fullscreen() && !window_.minimized() &&
        !options_.simulatedClock)
      rememberWindow(window_.geometry());
    text_.close();
    audio_.close();
    renderer_.release();
    window_.close();
  }

 private:
  using Clock = std::chrono::steady_clock;

  void windowEvent(const SDL_WindowEvent& w, Runtime& rt) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int ww, wh, pw, ph;
        window_.sizes(ww, wh, pw, ph);
        mapper_.setSizes(ww, wh, pw, ph);
        if (pw != rt.screenWidth || ph != rt.screenHeight)
          rt.post([pw, ph] { Runtime::current()->setScreenSize(pw, ph); });
        break;
      }
      // Changes only: the first focus a new window gets is not news to the app. Scripted runs
      // leave pause and focus to the script, so their log does not depend on the desktop.
      case SDL_WINDOWEVENT_MINIMIZED:
        setPaused(true, rt);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        setPaused(false, rt);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        setFocused(false, rt);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        setFocused(true, rt);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        rt.requestQuit();
        break;
      default:
        break;
    }
  }
  void setPaused(bool p, Runtime& rt) {
    if (p == paused_ || options_.simulatedClock) return;
    paused_ = p;
    rt.post([p] { Runtime::current()->pause(p); });
  }
  void setFocused(bool f, Runtime& rt) {
    if (f == focused_ || options_.simulatedClock) return;
    focused_ = f;
    rt.post([f] { Runtime::current()->focus(f); });
  }

  void pace(Runtime& rt, bool drew) {
    // A scripted run off-screen has nobody watching: it runs as fast as it can.
    if (!options_.pace || (options_.simulatedClock && window_.offscreen())) return;
    int fps = rt.targetFrameRate > 0 ? rt.targetFrameRate : 60;
    auto next = frameStart_ + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(1.0 / fps));
    auto now = Clock::now();
    if (next > now && !drew && !window_.offscreen()) {
      // Nothing new on the screen: wait for input or the next frame's time, whichever is first
      // (the event stays queued for the next frame).
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
      if (ms > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1) {
        frameStart_ = Clock::now();
        return;
      }
      now = Clock::now();
    }
    if (next > now) std::this_thread::sleep_until(next);
    // Late frames start the next budget from now instead of trying to catch up.
    frameStart_ = std::max(next, now);
  }

  DesktopOptions options_;
  BackendConfig config_;
  GlWindow window_;
  FrameRenderer renderer_;
  InputMapper mapper_;
  InputRouter router_;
  TextInputBridge text_;
  DesktopAudio audio_;
  Clock::time_point last_, frameStart_ = Clock::now();
  bool paused_ = false, focused_ = true;
  bool mustDraw_ = true;
  std::uint64_t digest_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeDesktopBackend(DesktopOptions options) {
  return std::make_unique<DesktopBackend>(std::move(options));
}

std::uint64_t drawnFrameCount() { return drawnFrames; }

bool renderScreenshot(const std::string& file, std::string& error, bool* noContext) {
  // One hidden context for the process, made on the first screenshot of a headless run.
  static GlWindow window;
  static FrameRenderer renderer;
  static bool tried = false, ok = false;
  if (noContext) *noContext = false;
  if (!tried) {
    tried = true;
    ok = window.open("EngineLab", 64, 64, false, true, error) && renderer.init(fontFolder(), error);
  }
  if (!ok) {
    if (noContext) *noContext = true;
    if (error.empty()) error = "no OpenGL 3.3 context could be made";
    return false;
  }
  Runtime* rt = Runtime::current();
  if (!rt) {
    error = "no app is running";
    return false;
  }
  window.makeCurrent();
  renderer.render(rt->screenWidth, rt->screenHeight);
  std::vector<std::uint8_t> rgb;
  int w, h;
  std::error_code ec;
  auto parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return renderer.readPixels(rgb, w, h) && writePng(file, rgb.data(), w, h, error);
}

}  // namespace el::desktop
