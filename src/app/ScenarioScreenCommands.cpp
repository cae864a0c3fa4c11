// The scenario command that writes what the screen shows: through the backend that draws, or,
// in headless runs, drawn off-screen by the desktop renderer.

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "backends/desktop/DesktopBackend.h"
#include "platform/core/Log.h"

namespace el::app {

void registerScreenCommands() {
  using R = ScenarioRunner;
  R::addCommand(
      "screenshot",
      [](R& r, const std::vector<Token>& a, std::string& f) {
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
        if (desktop::renderScreenshot(file, error, &noContext)) return true;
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

}  // namespace el::app
