/*
 * Supplies the names under which enum fields read and write Ease values, as a table in enum order.
 */
#pragma once
// Lets content name an easing curve in a field: "inOutCubic", "outExpo", ...

#include <string_view>

#include "platform/core/Fields.h"
#include "platform/tween/Easing.h"

namespace el {

template <>
struct EnumNames<Ease> {
  // Entry i names the Ease whose value is i, so a new curve needs its name at the same position.
  // The assertion below compares the counts and would not notice two swapped names.
  static constexpr std::string_view names[] = {
      "linear",     "inSine",    "outSine",    "inOutSine",    "inQuad",   "outQuad",
      "inOutQuad",  "inCubic",   "outCubic",   "inOutCubic",   "inQuart",  "outQuart",
      "inOutQuart", "inQuint",   "outQuint",   "inOutQuint",   "inExpo",   "outExpo",
      "inOutExpo",  "inCirc",    "outCirc",    "inOutCirc",    "inBack",   "outBack",
      "inOutBack",  "inElastic", "outElastic", "inOutElastic", "inBounce", "outBounce",
      "inOutBounce"};
};
static_assert(std::size(EnumNames<Ease>::names) == kEaseCount);

}  // namespace el
