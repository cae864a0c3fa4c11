#pragma once
// Application services: version, quitting, build flags and random numbers.

#include <cstdint>
#include <string>

namespace el {

struct BuildFlags {
  bool editor = false;       // running in the content editor (--editor)
  bool development = false;  // a development build (--development, or a Debug build)
  bool mobile = false;       // on a phone or tablet; false on the desktop
};

class Application {
 public:
  static std::string version();
  // Asks the app to quit: its quit path (onQuit of every behaviour) runs at the end of the frame.
  static void Quit();
  static bool isEditor();
  static bool isDevelopmentBuild();
  static bool isMobilePlatform();
  static void setBuildFlags(BuildFlags f);
  static const BuildFlags& buildFlags();

  // Uniform random integer in [minInclusive, maxExclusive); maxExclusive <= minInclusive gives
  // minInclusive.
  static int randomRange(int minInclusive, int maxExclusive);
  static void seedRandom(std::uint64_t seed);
};

}  // namespace el
