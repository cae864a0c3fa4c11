/*
 * Implements the public easing calls on top of the shared curve formulas, the conversion between
 * curves and names, and the shake offset. Both name functions use one table whose order must match
 * the enum. shakeOffset() finds the two random points around t and blends them; the points are
 * hashed afresh on each call, so the result depends on the arguments alone.
 */
#include "platform/tween/Easing.h"

#include "platform/math/Math.h"
#include "platform/tween/EaseCurves.h"

namespace el {

float defaultEaseParam(Ease e) {
  switch (e) {
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
      return kDefaultOvershoot;
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      return kDefaultAmplitude;
    default:
      return 0.0f;
  }
}

float evaluate(Ease e, float t, float k, float period) {
  return tween_detail::easeCurve(e, t, k, period);
}

namespace {
// clang-format off
constexpr const char* kEaseNames[kEaseCount] = {
    "linear",
    "inSine", "outSine", "inOutSine",
    "inQuad", "outQuad", "inOutQuad",
    "inCubic", "outCubic", "inOutCubic",
    "inQuart", "outQuart", "inOutQuart",
    "inQuint", "outQuint", "inOutQuint",
    "inExpo", "outExpo", "inOutExpo",
    "inCirc", "outCirc", "inOutCirc",
    "inBack", "outBack", "inOutBack",
    "inElastic", "outElastic", "inOutElastic",
    "inBounce", "outBounce", "inOutBounce",
};
// clang-format on
}  // namespace

// A value outside the enum gives "linear", so the result is never null.
const char* easeName(Ease e) {
  int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kEaseNames[i] : "linear";
}

// The match is exact, including case. On failure `out` keeps its value, so a caller can preset a
// default.
bool easeFromName(std::string_view name, Ease& out) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (name == kEaseNames[i]) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

namespace {
// Stateless hash (a 32-bit finalizer): the same seed, channel and point give the same value on
// every run and platform, with no generator state to keep in the tween.
std::uint32_t mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Points 0 and `points` are fixed at 0, which pins both ends of the shake. With points = 4, point
// 1 is scaled by 0.75 and point 3 by 0.25.
float shakePoint(int i, int points, std::uint32_t seed, int channel) {
  if (i <= 0 || i >= points) return 0.0f;
  std::uint32_t h = mix(seed * 0x9e3779b9U ^ mix(static_cast<std::uint32_t>(channel) * 0x85ebca6bU +
                                                 static_cast<std::uint32_t>(i)));
  // The top 24 bits fit a float exactly: 0 maps to -1 and 16777215 to 1.
  float r = static_cast<float>(h >> 8) * (2.0f / 16777215.0f) - 1.0f;  // [-1, 1]
  return r * (1.0f - static_cast<float>(i) / static_cast<float>(points));
}
}  // namespace

float shakeOffset(float t, int points, std::uint32_t seed, int channel) {
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  // With one point both neighbours would be the fixed ends, and the offset would be 0 throughout.
  if (points < 2) points = 2;
  // For t = 0.5 and points = 5, s is 2.5: halfway between points 2 and 3.
  float s = t * static_cast<float>(points);
  int i = static_cast<int>(s);
  float f = s - static_cast<float>(i);
  return lerp(shakePoint(i, points, seed, channel), shakePoint(i + 1, points, seed, channel), f);
}

}  // namespace el
