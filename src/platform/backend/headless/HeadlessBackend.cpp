#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/ScreenCapture.h"

namespace el {

namespace {

// A fixed screen and a simulated clock: every frame lasts exactly `frameTime`, whatever the
// machine, so a scenario gives the same log each run. Nothing is drawn.
class HeadlessBackend final : public Backend {
 public:
  const char* name() const override { return "headless"; }
  bool open(const BackendConfig& c, Runtime& rt) override {
    config_ = c;
    rt.setScreenSize(c.width, c.height);
    return true;
  }
  double beginFrame(Runtime&) override { return config_.frameTime; }
  // Nothing is drawn, so screen captures asked for are dropped.
  void endFrame(Runtime&) override { ScreenCapture::takeRequests(); }
  bool screenshot(const std::string& file) override {
    Log::warning("The headless backend draws nothing; no screenshot written to " + file);
    return false;
  }
  void close() override {}
  bool simulated() const override { return true; }

 private:
  BackendConfig config_;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace el
