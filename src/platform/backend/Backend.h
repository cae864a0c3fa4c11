#pragma once
// What a backend must provide. A backend drives one way of running the app: the headless one
// (simulated clock, fixed screen, nothing drawn) and the desktop one (a window). A new backend,
// say for phones, implements this interface and registers a create function under its name
// with the BackendRegistry (BackendRegistry.h).
//
// Checklist for a new backend:
//   name()        the name it is picked by (--backend NAME)
//   open()        makes the screen (window or off-screen) at the configured size; false if it
//                 cannot (the registry then tries the next backend)
//   beginFrame()  feeds the runtime the platform events of this frame (input, resize, focus,
//                 pause, quit) through Runtime::post / Input / Runtime::setScreenSize, and
//                 returns the frame's length in seconds (real or simulated)
//   endFrame()    draws the frame and waits for the target frame rate when it keeps real time
//   screenshot()  writes the last frame as a PNG
//   close()       releases everything

#include <memory>
#include <string>

namespace el {

class Runtime;

struct BackendConfig {
  int width = 1920, height = 1080;
  double frameTime = 1.0 / 60.0;  // the simulated clock's step
  bool fullscreen = false;
  // The size was asked for; otherwise a window may pick one that fits the display.
  bool sizeGiven = false;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  virtual bool open(const BackendConfig& config, Runtime& rt) = 0;
  virtual double beginFrame(Runtime& rt) = 0;
  virtual void endFrame(Runtime& rt) = 0;
  virtual bool screenshot(const std::string& pngFile) = 0;
  virtual void close() = 0;
  // True for a backend on a simulated clock: scenario runs are reproducible on it.
  virtual bool simulated() const = 0;
};

// The backend on the simulated clock (headless/HeadlessBackend.cpp).
std::unique_ptr<Backend> makeHeadlessBackend();

}  // namespace el
