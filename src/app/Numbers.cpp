#include "app/Numbers.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace el::app {

namespace {

std::string show(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string quoted(std::string_view text) {
  // A very long token is not repeated whole in the message.
  constexpr size_t kShown = 40;
  return "\"" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...\"" : "\"");
}

}  // namespace

bool parseWhole(std::string_view text, long long lo, long long hi, std::string_view what,
                long long& out, std::string& error) {
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) {
    error = quoted(text) + " is not " + std::string(what) + " (" + std::to_string(lo) + " to " +
            std::to_string(hi) + ")";
    return false;
  }
  out = v;
  return true;
}

bool parseDecimal(std::string_view text, double lo, double hi, std::string_view what, double& out,
                  std::string& error) {
  double v = 0;
  // from_chars takes "inf" and "nan" too; they are refused below like any value out of range.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
      v < lo || v > hi) {
    error =
        quoted(text) + " is not " + std::string(what) + " (" + show(lo) + " to " + show(hi) + ")";
    return false;
  }
  out = v;
  return true;
}

}  // namespace el::app
