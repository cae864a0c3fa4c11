// Registration of the desktop backend, its behaviour type and its scenario command.

#include <filesystem>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "backends/desktop/DesktopBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/render/SnapshotEffect.h"

namespace el::desktop {

namespace {

void registerScreenshotCommand() {
  using R = app::ScenarioRunner;
  R::addCommand(
      "screenshot",
      [](R& r, const std::vector<app::Token>& a, std::string& f) {
        if (a.size() != 1) {
          f = "usage: screenshot FILE";
          return false;
        }
        const std::string& file = a[0].text;
        Backend& b = r.app().backend();
        if (std::string(b.name()) != "headless") {
          if (b.screenshot(file)) return true;
          f = "no screenshot could be written to " + file;
          return false;
        }
        std::string error;
        bool noContext = false;
        if (renderScreenshot(file, error, &noContext)) return true;
        if (noContext) {
          // A machine without OpenGL still runs the scenario: the picture is only skipped.
          Log::warning("No screenshot written to " + file + ": " + error);
          return true;
        }
        f = error;
        return false;
      },
      "screenshot FILE: writes a PNG of the screen as drawn now (drawn off-screen in headless "
      "runs)");
}

}  // namespace

void registerDesktopBackend(DesktopOptions options) {
  registerBehaviour<SnapshotEffect>();
  registerScreenshotCommand();
  BackendRegistry::add("desktop", [options] { return makeDesktopBackend(options); });
}

}  // namespace el::desktop
