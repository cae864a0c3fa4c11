/*
 * Writes a number of seconds as clock text from a pattern, and runs a tween that puts such text on
 * a label. The formatter turns the input into whole milliseconds, splits that integer into days,
 * hours, minutes, seconds and fraction, then walks the pattern once from left to right. The tween
 * calls the same formatter, so a running timer and a single call read alike.
 */
#include "learn/TextTweenExtensions.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/ui/Label.h"

namespace el {

namespace {

// The largest span the clock counts to, about 29 227 years.
constexpr double kMaxSeconds = 922337203685.4775807;

// Zeros are only ever added: 123 with one digit asked stays 123. Expects a value of zero or more,
// as a minus sign would count as a digit.
std::string padded(std::int64_t v, int digits) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < digits)
    s.insert(0, static_cast<size_t>(digits - static_cast<int>(s.size())), '0');
  return s;
}

}  // namespace

std::string TextTweenExtensions::FormatClock(double seconds, const std::string& format) {
  // Must come before the cast to an integer below, which is undefined for not-a-number.
  if (std::isnan(seconds)) seconds = 0;
  const bool negative = seconds < 0;
  // The cap keeps the milliseconds well inside 64 bits, and infinity ends at it too.
  double magnitude = std::min(std::fabs(seconds), kMaxSeconds);
  // To the nearest millisecond first (half away from zero); the fraction digits below are cut.
  const std::int64_t ms = static_cast<std::int64_t>(std::floor(magnitude * 1000.0 + 0.5));
  const std::int64_t totalSeconds = ms / 1000;
  const std::int64_t days = totalSeconds / 86400;
  const std::int64_t hours = (totalSeconds / 3600) % 24;
  const std::int64_t minutes = (totalSeconds / 60) % 60;
  const std::int64_t secs = totalSeconds % 60;
  // Scaled to seven digits so that a cut from the left gives any precision: 5 ms becomes 50000,
  // padded to 0050000, and "fff" reads 005.
  const std::int64_t fraction7 = (ms % 1000) * 10000;  // seven fraction digits

  // The sign depends on the rounded value, so -0.0004 is 0 ms and reads without a "-".
  std::string out = negative && ms > 0 ? "-" : "";
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    switch (c) {
      case 'd':
        out += padded(days, static_cast<int>(std::min<size_t>(run, 8)));
        i += run;
        continue;
      case 'h':
        out += padded(hours, run >= 2 ? 2 : 1);
        // At most two letters are taken at a time, so "hhh" writes the hours twice, first as "hh"
        // and then as "h".
        i += std::min<size_t>(run, 2);
        continue;
      case 'm':
        out += padded(minutes, run >= 2 ? 2 : 1);
        i += std::min<size_t>(run, 2);
        continue;
      case 's':
        out += padded(secs, run >= 2 ? 2 : 1);
        i += std::min<size_t>(run, 2);
        continue;
      case 'f':
      case 'F': {
        const size_t n = std::min<size_t>(run, 7);
        std::string digits = padded(fraction7, 7).substr(0, n);
        if (c == 'F')
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
        out += digits;
        i += n;
        continue;
      }
      case '\\':
        if (i + 1 < format.size()) {
          out += format[i + 1];
          i += 2;
        } else {
          out += c;
          ++i;
        }
        continue;
      case '\'': {
        // An empty pair of quotes gives close = i + 1, and so adds nothing.
        size_t close = format.find('\'', i + 1);
        if (close == std::string::npos) {
          out += format.substr(i + 1);
          i = format.size();
        } else {
          out += format.substr(i + 1, close - i - 1);
          i = close + 1;
        }
        continue;
      }
      default:
        out += c;
        ++i;
    }
  }
  return out;
}

TweenRef TextTweenExtensions::DOTimer(Label* target, float fromValue, float endValue,
                                      float duration, const std::string& format) {
  // Each timer keeps its own value, read by nobody but kept as the tween counts.
  auto v = std::make_shared<float>(fromValue);
  // Held as a Ref and tested at each step, so a step that finds no label writes nothing.
  Ref<Label> label(target);
  return tweens()
      .value(fromValue, endValue, duration,
             [v, label, format](float x) {
               *v = x;
               if (Label* l = label.get()) l->setText(FormatClock(x, format));
             })
      .setTarget(target);
}

}  // namespace el
