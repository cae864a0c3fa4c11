#pragma once
// A tween that counts seconds on a label as a clock, and the clock format itself.
//
// The format is a time-span pattern: "hh", "mm", "ss" (two digits; "h", "m", "s" without the
// leading zero), "d" ... "dddddddd" (whole days), "f" ... "fffffff" (fractions of a second,
// cut, not rounded; "F" ... the same without trailing zeros), "\" before a character makes it
// literal, and text in single quotes is literal. Hours are within the day. The seconds are
// first taken to the nearest millisecond: 83.456 with "hh\:mm\:ss\:ff" reads 00:01:23:45.
// A negative value reads with a leading "-"; not-a-number reads as 0; values beyond about
// 29 000 years stop there.

#include <string>

#include "platform/tween/Tween.h"

namespace el {

class Label;

struct TextTweenExtensions {
  // Counts from `fromValue` to `endValue` seconds over `duration`, writing each value on
  // `target` in `format`. The tween's target is the label, so stopping the label's tweens stops
  // it; the caller may set its ease or put it in a sequence.
  static TweenRef DOTimer(Label* target, float fromValue, float endValue, float duration,
                          const std::string& format);

  // `seconds` written in `format`; a broken pattern (an unclosed quote, a trailing "\", more
  // than 7 "f") is written as far as it goes and the rest as text.
  static std::string FormatClock(double seconds, const std::string& format);
};

}  // namespace el
