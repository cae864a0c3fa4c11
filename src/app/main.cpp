// enginelab: the app, its headless mode and its content tools.

#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"
#include "app/ScenarioRunner.h"
#include "desktop/DesktopBackend.h"
#include "platform/app/Application.h"
#include "tools/content/ContentTool.h"
#include "tools/narration/NarrationTool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "content") {
    el::app::registerAllTypes();
    return el::tools::runContentCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "narration")
    return el::tools::runNarrationCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);

  std::string error;
  auto opts = el::app::parseOptions(args, error);
  if (!opts) {
    std::cerr << "enginelab: " << error << "\n\n" << el::app::usage();
    return 2;
  }
  if (opts->help) {
    std::cout << el::app::usage() << "\nScenario commands:\n" << el::app::commandHelp();
    return 0;
  }
  if (opts->version) {
    std::cout << "enginelab " << el::Application::version() << "\n";
    return 0;
  }
  opts->assets = el::app::findAssets(opts->assets, argv[0]);

  el::desktop::registerDesktopBackend({!opts->script.empty(), opts->screenshotAt});
  el::app::App app(*opts);
  if (!app.start()) return 1;
  int rc = 0;
  if (!opts->script.empty()) {
    el::app::ScenarioRunner runner(app, std::cout);
    rc = runner.runFile(opts->script);
  } else {
    rc = app.run();
  }
  app.stop();
  return rc;
}
