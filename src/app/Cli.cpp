/*
 * Turns the program's arguments into an Options value and holds the help text. parseOptions walks
 * the words once from left to right: a flag sets its field, while an option with a value takes the
 * next word and, where the value has a form, checks it with the small readers at the top or with
 * parseDecimal. The first bad word ends the walk with a one-line reason in `error` and no Options,
 * so a half-filled one is never returned. The clash of --headless with another backend is judged
 * after the walk, when the order of the words no longer matters.
 */
#include "app/Cli.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "app/Numbers.h"

namespace el::app {

namespace {
// The end pointer must reach the end of the text, so "12x" and "" both fail. from_chars takes a
// leading '-' but no '+' and no spaces. `out` can change even on failure: "12x" leaves 12 in it.
bool toLong(const std::string& s, long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// strtod skips leading spaces and also takes "inf", "nan" and hexadecimal, so the caller has to
// check the range. For an empty text the end pointer would equal the end of the string, hence the
// separate empty() test.
bool toDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}
// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a number. w and h are written only after both numbers have passed.
bool toSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  long a, b;
  if (x == std::string::npos || !toLong(s.substr(0, x), a) || !toLong(s.substr(x + 1), b))
    return false;
  // Checked on the long values before the casts, so a huge number cannot wrap into a plausible
  // int. Both 16 and 16384 are allowed.
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}
}  // namespace

// The defaults named in this text are written by hand and repeat those of Options in Cli.h, so a
// change to one needs the same change in the other.
std::string usage() {
  return "usage: enginelab [OPTIONS]\n"
         "       enginelab COMMAND [ARGUMENTS]\n"
         "\n"
         "EngineLab: the parts of a four-stroke engine and how it works, in English and Malay.\n"
         "\n"
         "  --window WxH          open the window at this size (default: fitted to the screen)\n"
         "  --fullscreen          open the window full screen\n"
         "  --camera auto|N|FILE|virtual\n"
         "                        the camera: the first webcam (else the virtual one), webcam N,\n"
         "                        a video or image file, or the virtual camera (default: auto)\n"
         "  --language en|ms      start in English or Malay (kept for the next start)\n"
         "  --help                show this help\n"
         "  --version             show the version\n"
         "\n"
         "Commands (enginelab COMMAND --help for their arguments):\n"
         "  markers               write the printable sheet of markers and pictures (PDF)\n"
         "  pictures              draw, lay out or rate the part pictures\n"
         "  content               check or renumber the content under assets/\n"
         "  narration             speak the narration clips of the parts\n"
         "  scores                print or change the game's high-score file\n"
         "\n"
         "For developers:\n"
         "  --headless            run without a window on a simulated clock\n"
         "  --backend NAME        pick a backend by name (headless, ...)\n"
         "  --scene NAME          start on this scene instead of \"Home\"\n"
         "  --frames N            stop after N frames\n"
         "  --script FILE         run a scenario script (--help-scenarios lists its commands)\n"
         "  --data-dir DIR        keep settings, the log and files in DIR\n"
         "  --assets DIR          read the content from DIR\n"
         "  --frame-time SECONDS  length of a simulated frame (default 1/60)\n"
         "  --screen WxH          size of the screen (default 1920x1080); same as --window\n"
         "  --screenshot-at SECONDS:FILE\n"
         "                        write a PNG of the frame at that time (repeatable)\n"
         "  --editor              run as in the content editor\n"
         "  --development         run as a development build\n"
         "  --verbose             echo the info lines of the log too\n"
         "  --quiet               do not echo the log on stderr\n"
         "  --help-scenarios      list the scenario script commands\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // The index is shared with `value`, which moves it past the word it takes. A repeated option
  // overwrites its earlier value; only --screenshot-at collects them.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      // A next word starting with "--" counts as an option, so "--scene --quiet" is a missing
      // value. A single dash passes: "--frames -5" gets as far as the range check and is refused
      // there.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--help-scenarios")
      o.helpScenarios = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--editor")
      o.editor = true;
    else if (a == "--development")
      o.development = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--quiet")
      o.quiet = true;
    else if (a == "--verbose")
      o.verbose = true;
    else if (a == "--backend") {
      if (!value(o.backend)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets)) return std::nullopt;
    } else if (a == "--language") {
      if (!value(v)) return std::nullopt;
      if (v == "en")
        o.language = 0;
      else if (v == "ms" || v == "my")
        o.language = 1;
      else {
        error = "--language needs en (English) or ms (Malay), not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--camera") {
      if (!value(o.camera)) return std::nullopt;
      // In Options an empty camera means that the option was not given, so an explicit empty value
      // is refused here.
      if (o.camera.empty()) {
        error = "--camera needs auto, a device number, a file or virtual";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // 0 is accepted. -1 is refused although Options uses it, because there it marks a run
      // without a frame limit.
      if (!toLong(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of frames, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--frame-time") {
      if (!value(v)) return std::nullopt;
      // Written as !(x > 0) so that "nan", for which every comparison is false, is refused too;
      // "inf" fails the upper limit.
      if (!toDouble(v, o.frameTime) || !(o.frameTime > 0) || o.frameTime > 10) {
        error = "--frame-time needs seconds above 0 (at most 10), not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--screen" || a == "--window") {
      if (!value(v)) return std::nullopt;
      if (!toSize(v, o.width, o.height)) {
        error = a + " needs WIDTHxHEIGHT between 16 and 16384, not \"" + v + "\"";
        return std::nullopt;
      }
      o.sizeGiven = true;
    } else if (a == "--screenshot-at") {
      if (!value(v)) return std::nullopt;
      // Only the first colon separates, so the file name may contain more of them: "2.5:a:b.png"
      // is 2.5 seconds and "a:b.png".
      auto colon = v.find(':');
      double at = 0;
      std::string why;
      if (colon == std::string::npos || colon + 1 == v.size()) {
        error = "--screenshot-at needs SECONDS:FILE, not \"" + v + "\"";
        return std::nullopt;
      }
      if (!parseDecimal(v.substr(0, colon), 0, 86400, "a time in seconds", at, why)) {
        error = "--screenshot-at " + v + ": " + why;
        return std::nullopt;
      }
      // Checked now: a picture that cannot be written would only be missed after the run.
      std::filesystem::path file = v.substr(colon + 1);
      // A bare file name such as "shot.png" has an empty parent path, which is_directory would not
      // find; "." stands for the current folder instead.
      std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
      // With an error code these calls do not throw. A failed query counts as "not a folder",
      // which lets the file test pass but makes the folder test below refuse the option.
      std::error_code ec;
      if (std::filesystem::is_directory(file, ec)) {
        error = "--screenshot-at " + v + ": \"" + file.string() + "\" is a folder, not a file name";
        return std::nullopt;
      }
      if (!std::filesystem::is_directory(folder, ec)) {
        error = "--screenshot-at " + v + ": the folder \"" + folder.string() + "\" does not exist";
        return std::nullopt;
      }
      o.screenshotAt.emplace_back(at, file.string());
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  if (o.headless && !o.backend.empty() && o.backend != "headless") {
    error =
        "--headless runs the headless backend; it cannot be combined with --backend " + o.backend;
    return std::nullopt;
  }
  return o;
}

}  // namespace el::app
