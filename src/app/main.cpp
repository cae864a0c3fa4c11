// enginelab: the app, its headless mode and its content tools.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"
#include "app/ScenarioRunner.h"
#include "backends/desktop/DesktopBackend.h"
#include "game/ScoresCommand.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "tools/content/ContentTool.h"
#include "tools/narration/NarrationTool.h"
#include "tools/pictures/PartPictures.h"

namespace {

// enginelab markers --out FILE.pdf [--png]: the printable sheet of every coded marker and picture.
int markersCommand(const std::vector<std::string>& args, const std::string& program) {
  // Returns 2 for wrong usage and 0 for help; otherwise the result is that of the pictures
  // command, which draws the sheet.
  std::string out;
  bool png = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out") {
      // A following option is not taken for the file name: "--out --png" is refused instead of
      // writing a file called --png.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        std::cerr << "enginelab markers: --out needs a file name\n"
                  << "usage: enginelab markers --out FILE.pdf [--png]\n";
        return 2;
      }
      out = args[++i];
    } else if (args[i] == "--png") {
      png = true;
    } else if (args[i] == "--help") {
      std::cout
          << "usage: enginelab markers --out FILE.pdf [--png]\n"
             "Writes the printable sheet of every coded marker and part picture, labelled in\n"
             "English and Malay (A4 pages; --png writes the pages as pictures instead).\n";
      return 0;
    } else {
      std::cerr << "enginelab markers: unknown argument \"" << args[i] << "\"\n"
                << "usage: enginelab markers --out FILE.pdf [--png]\n";
      return 2;
    }
  }
  // Catches both a missing --out and one given an empty name.
  if (out.empty()) {
    std::cerr << "enginelab markers: --out FILE is needed\nusage: enginelab markers --out FILE.pdf "
                 "[--png]\n";
    return 2;
  }
  std::filesystem::path file(out);
  // The extension given is replaced, so "--out sheet.pdf --png" passes sheet.png on.
  if (png) file.replace_extension(".png");
  std::vector<std::string> sheet{"sheet", file.string()};
  // The cards the build drew; drawn afresh when they are not there.
  std::filesystem::path cards =
      std::filesystem::path(el::app::findGenerated(el::app::findAssets("", program))) /
      "pictures/generated";
  std::error_code ec;
  // With an error code the test doesn't throw when the folder can't be looked up; the argument is
  // then simply left off.
  if (std::filesystem::is_directory(cards, ec)) sheet.push_back(cards.string());
  return el::tools::runPicturesCommand(sheet, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A tool is chosen by the first argument alone, before the app's options are parsed, and gets
  // the arguments after its own name.
  if (!args.empty() && args[0] == "content") {
    el::app::registerAllTypes();
    return el::tools::runContentCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "narration")
    return el::tools::runNarrationCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  if (!args.empty() && args[0] == "scores")
    return el::game::runScoresCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  if (!args.empty() && args[0] == "markers")
    return markersCommand({args.begin() + 1, args.end()}, argv[0]);
  if (!args.empty() && args[0] == "pictures")
    return el::tools::runPicturesCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);

  std::string error;
  // Wrong options, help and version are all answered before assets are searched for or an app is
  // made.
  auto opts = el::app::parseOptions(args, error);
  if (!opts) {
    std::cerr << "enginelab: " << error << "\n\n" << el::app::usage();
    return 2;
  }
  if (opts->help) {
    std::cout << el::app::usage();
    return 0;
  }
  if (opts->helpScenarios) {
    std::cout << "Scenario script commands (enginelab --headless --script FILE; see "
                 "docs/scenarios.md):\n"
              << el::app::commandHelp();
    return 0;
  }
  if (opts->version) {
    std::cout << "enginelab " << el::Application::version() << "\n";
    return 0;
  }
  opts->assets = el::app::findAssets(opts->assets, argv[0]);

  el::desktop::registerDesktopBackend({!opts->script.empty(), opts->screenshotAt});
  // What each screenshot file was before the run (absent: the minimum), to tell it was written.
  std::vector<std::filesystem::file_time_type> before;
  // Adds one entry for each screenshot, in the same order, because the check after the run pairs
  // the two lists by index.
  for (const auto& shot : opts->screenshotAt) {
    std::error_code ec;
    // The error code form is needed because the file usually doesn't exist yet, and the plain form
    // would throw.
    auto t = std::filesystem::last_write_time(shot.second, ec);
    before.push_back(ec ? std::filesystem::file_time_type::min() : t);
  }
  el::app::App app(*opts);
  if (!app.start()) {
    // Why the app could not start is said even under --quiet.
    if (opts->quiet)
      for (const el::LogLine& l : el::Log::lines())
        if (l.level == el::LogLevel::Error) std::cerr << "enginelab: " << l.text << "\n";
    return 1;
  }
  int rc = 0;
  if (!opts->script.empty()) {
    el::app::ScenarioRunner runner(app, std::cout);
    // The runner's code becomes the exit code: 0 passed, 1 a command or expectation failed, 2 the
    // script could not be read.
    rc = runner.runFile(opts->script);
  } else {
    rc = app.run();
  }
  // Copied into a string before the app stops, as the messages below still need it.
  const std::string backend = app.backend().name();
  app.stop();
  // A screenshot asked for and not written fails the run: the run ended before its time, the
  // backend draws nothing (headless), or the file could not be written.
  for (size_t i = 0; i < opts->screenshotAt.size(); ++i) {
    const auto& [at, file] = opts->screenshotAt[i];
    std::error_code ec;
    auto written = std::filesystem::last_write_time(file, ec);
    // An old file left from an earlier run keeps its time and counts as not written; a new file
    // differs from the minimum noted before the run. The loop goes on after a miss, so each one is
    // reported.
    if (!ec && written != before[i]) continue;
    std::cerr << "enginelab: no screenshot was written to " << file << " (asked for at " << at
              << " s" << (backend == "headless" ? "; the headless backend draws nothing" : "")
              << ")\n";
    // Only a passing run is turned into a failure: a script that ended with 2 keeps its 2.
    if (rc == 0) rc = 1;
  }
  return rc;
}
