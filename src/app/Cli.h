#pragma once
// The command line of the enginelab program.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace el::app {

struct Options {
  bool headless = false;
  bool help = false;
  bool helpScenarios = false;
  int language = -1;  // --language: 0 English, 1 Malay, stored at start; -1 keeps the stored one
  bool version = false;
  std::string backend;  // empty: the first that opens
  std::string scene;    // empty: build index 0 ("Home")
  long frames = -1;     // -1: until the app quits
  std::string dataDir;
  std::string script;
  std::string assets;
  double frameTime = 1.0 / 60.0;
  int width = 1920, height = 1080;
  bool sizeGiven = false;  // --window or --screen: a window opens at that size, not fitted
  bool editor = false;
#ifdef NDEBUG
  bool development = false;
#else
  bool development = true;  // a Debug build runs as a development build
#endif
  bool fullscreen = false;
  bool quiet = false;    // no log echo on stderr
  bool verbose = false;  // echo the info lines too (warnings and errors are always echoed)
  // --camera auto|N|FILE|virtual. Empty (not given): auto in a window, the scripted tracker feed
  // when headless or running a script (scenarios say what the camera sees).
  std::string camera;
  // --screenshot-at SECONDS:FILE, repeatable: PNGs of the frames at those times (drawn backends)
  std::vector<std::pair<double, std::string>> screenshotAt;
};

// Parses argv (without the program name). On a bad command line returns nullopt with the
// reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace el::app
