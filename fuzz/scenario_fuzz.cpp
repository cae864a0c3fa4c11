// The scenario language's reading on any text: lines split into tokens, every token read as the
// numbers the commands take, and the command line read from the same words. A number that is
// accepted is whole, finite and within its range.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/Numbers.h"
#include "app/ScenarioRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  std::vector<std::string> words;
  while (std::getline(in, line)) {
    std::vector<el::app::Token> tokens;
    std::string error;
    if (!el::app::tokenize(line, tokens, error)) {
      if (error.empty()) __builtin_trap();
      continue;
    }
    for (const el::app::Token& t : tokens) {
      words.push_back(t.text);
      long long w;
      double d;
      if (el::app::parseWhole(t.text, 0, el::app::kMaxFrames, "frames", w, error) &&
          (w < 0 || w > el::app::kMaxFrames))
        __builtin_trap();
      if (el::app::parseWhole(t.text, INT32_MIN, INT32_MAX, "an int", w, error) &&
          (w < INT32_MIN || w > INT32_MAX))
        __builtin_trap();
      if (el::app::parseDecimal(t.text, 0, el::app::kMaxWaitSeconds, "seconds", d, error) &&
          !(std::isfinite(d) && d >= 0 && d <= el::app::kMaxWaitSeconds))
        __builtin_trap();
      if (!el::app::parseDecimal(t.text, -1e308, 1e308, "a decimal", d, error) && error.empty())
        __builtin_trap();
    }
  }
  std::string error;
  auto options = el::app::parseOptions(words, error);
  if (!options && error.empty()) __builtin_trap();
  if (options && (options->frameTime <= 0 || options->width < 16 || options->height < 16))
    __builtin_trap();
  if (options)
    for (const auto& [at, file] : options->screenshotAt)
      if (!std::isfinite(at) || at < 0) __builtin_trap();
  return 0;
}
