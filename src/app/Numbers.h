#pragma once
// Numbers as people write them in scenario scripts and on the command line. The whole text must
// be the number (no sign of "+", no spaces, nothing after it), finite, and within [lo, hi];
// otherwise the reason is given as one line: "abc" is not a number of frames (0 to 100000).

#include <string>
#include <string_view>

namespace el::app {

// The longest a scenario command may run: past these a script is more likely wrong than patient.
constexpr double kMaxWaitSeconds = 600;
constexpr long long kMaxFrames = 100000;

// Digits with an optional leading '-'.
bool parseWhole(std::string_view text, long long lo, long long hi, std::string_view what,
                long long& out, std::string& error);
// A decimal as in C ("0.5", "-3", "1e-3"); never nan or inf.
bool parseDecimal(std::string_view text, double lo, double hi, std::string_view what, double& out,
                  std::string& error);

}  // namespace el::app
