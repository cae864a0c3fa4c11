/*
 * Turns the words after `enginelab content` into one call of a command and passes on its exit
 * status. Help is looked for first, then swap gets its remaining words unparsed, while label,
 * number and check share the parsing of one optional folder. Wrong usage, or a root that is not a
 * folder, ends with 2 before any of those three runs.
 */
#include "tools/content/ContentTool.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "tools/content/ContentFiles.h"

#ifndef ENGINELAB_SOURCE_ASSETS
// Must be a string literal, because kUsage joins it to its neighbours at compile time.
#define ENGINELAB_SOURCE_ASSETS "assets"
#endif

namespace el::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: enginelab content COMMAND [DIR]\n"
    "  label   give every Detail's localizations editor labels, and the Detail's name where\n"
    "          they have no title; titles of their own are kept and reported\n"
    "  number  number the part lists of the scenes: index, and \"0: Piston\" names\n"
    "  check   load every scene and asset and report broken or missing content\n"
    "  swap SCENE A B [--dry-run]  exchange the parts with marker numbers A and B everywhere\n"
    "DIR is the assets folder (default: " ENGINELAB_SOURCE_ASSETS ").\n";

}  // namespace

int runContentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::function<void()>& registerTypes) {
  auto usage = [&](const std::string& why) {
    err << "enginelab content: " << why << '\n' << kUsage;
    return 2;
  };
  auto isHelp = [](const std::string& a) { return a == "--help" || a == "-h" || a == "help"; };
  if (args.empty()) return usage("missing command");
  // Looked for in every position, so `swap S 1 2 --help` prints the usage and exchanges nothing.
  if (std::any_of(args.begin(), args.end(), isHelp)) {
    out << kUsage;
    return 0;
  }
  const std::string& command = args[0];
  if (command == "swap") return runSwap({args.begin() + 1, args.end()}, out, err);
  if (command != "label" && command != "number" && command != "check")
    return usage("unknown command \"" + command + "\"");
  std::optional<fs::path> dir;
  for (size_t i = 1; i < args.size(); ++i) {
    if (!args[i].empty() && args[i][0] == '-') return usage("unknown flag \"" + args[i] + "\"");
    // With `check a b`, `a` fills dir and `b` is refused here.
    if (dir) return usage("more than one folder given");
    dir = args[i];
  }
  const fs::path root = dir ? *dir : fs::path(ENGINELAB_SOURCE_ASSETS);
  std::error_code ec;
  // The error_code form returns false for a missing or unreadable path instead of throwing.
  if (!fs::is_directory(root, ec)) {
    err << "enginelab content: " << root.string() << " is not a folder\n";
    return 2;
  }
  if (command == "label") return runLabel(root, out, err);
  if (command == "number") return runNumber(root, out, err);
  return runCheck(root, out, registerTypes);
}

}  // namespace el::tools
