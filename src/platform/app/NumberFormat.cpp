/*
 * Turns floats into label text through whole numbers, so that both rounding steps are exact.
 * formatFixed() prints the float's digits, rounds them to a seven-digit integer, rounds that to
 * the wanted decimals and then places the point. formatClock() rounds to whole milliseconds and
 * splits them up.
 */
#include "platform/app/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace el {

std::string formatFixed(float value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  // The exact decimal expansion of the float (every float has fewer than 120 significant digits).
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.120e", std::fabs(static_cast<double>(value)));
  std::string digits;
  digits.push_back(buf[0]);
  const char* p = buf + 2;
  while (*p && *p != 'e') digits.push_back(*p++);
  int exponent = std::atoi(p + 1);  // value = d.ddd... x 10^exponent
  // Seven significant digits, the midpoint away from zero.
  std::int64_t m = std::strtoll(digits.substr(0, 7).c_str(), nullptr, 10);
  if (digits[7] >= '5') ++m;
  // Rounding up 9999999 gives eight digits, so the carry moves into the exponent.
  if (m == 10'000'000) {
    m = 1'000'000;
    ++exponent;
  }
  if (m == 0) exponent = 0;
  // value = m x 10^scale
  const int scale = exponent - 6;
  std::string units;  // the value in units of 10^-decimals
  if (scale >= -decimals) {
    units = std::to_string(m) + std::string(static_cast<size_t>(scale + decimals), '0');
  } else {
    // k digits have to go. 16.666666 with one decimal has m = 1666667 and k = 4, so q is 166, the
    // rest 6667 rounds it to 167, and the text is "16.7".
    const int k = -decimals - scale;
    std::int64_t q = 0;
    // Beyond eight digits, m is less than half a unit, so q stays 0.
    if (k <= 8) {
      std::int64_t pow = 1;
      for (int i = 0; i < k; ++i) pow *= 10;
      q = m / pow;
      if ((m % pow) * 2 >= pow) ++q;
    }
    units = std::to_string(q);
  }
  const bool zero = units.find_first_not_of('0') == std::string::npos;
  // Leaves at least one digit before the point: "5" with two decimals becomes "005", then "0.05".
  if (units.size() <= static_cast<size_t>(decimals))
    units.insert(0, static_cast<size_t>(decimals) + 1 - units.size(), '0');
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += units.substr(0, units.size() - static_cast<size_t>(decimals));
  if (decimals > 0) out += "." + units.substr(units.size() - static_cast<size_t>(decimals));
  return out;
}

std::string formatClock(float seconds) {
  constexpr double kMaxMilliseconds = 922337203685477.0;  // what a TimeSpan holds
  if (!std::isfinite(seconds)) return "--:--:--:--";
  double ms = static_cast<double>(seconds) * 1000.0 + (seconds >= 0 ? 0.5 : -0.5);
  // Checked before the cast, because converting a double outside the integer's range is undefined.
  if (ms > kMaxMilliseconds || ms < -kMaxMilliseconds) return "--:--:--:--";
  std::int64_t total = static_cast<std::int64_t>(ms);
  if (total < 0) total = -total;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%02d", static_cast<int>(total / 3'600'000 % 24),
                static_cast<int>(total / 60'000 % 60), static_cast<int>(total / 1000 % 60),
                static_cast<int>(total % 1000 / 10));
  return buf;
}

}  // namespace el
