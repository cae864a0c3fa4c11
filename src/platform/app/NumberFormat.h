#pragma once
// Numbers and durations written as the .NET programs of the game's family write them, so that a
// label reads the same as there (tests/peers/dotnet holds what .NET itself writes).

#include <string>

namespace el {

// A single-precision number with a fixed count of decimals, as .NET's custom formats "0.0"
// (decimals 1) and "0." (decimals 0) write a float: first taken to 7 significant digits, then
// to the decimals, midpoints away from zero both times; no minus sign on a result of zero;
// "NaN", "Infinity" and "-Infinity" for those values. 16.666666 reads "16.7" with one decimal,
// 0.25 reads "0.3", 2.5 with none reads "3".
std::string formatFixed(float value, int decimals);

// Seconds as the clock "hh:mm:ss:ff" (.NET's TimeSpan.FromSeconds written with
// "hh\:mm\:ss\:ff"): taken to the nearest millisecond (midpoints away from zero), hundredths cut
// off, hours within the day; a negative time shows its size. 83.456 reads "00:01:23:45",
// 3723.04 reads "01:02:03:04". A time no clock can show (not a number, infinite, past the
// ten-thousand-odd years a TimeSpan holds) reads "--:--:--:--" instead of failing.
std::string formatClock(float seconds);

}  // namespace el
