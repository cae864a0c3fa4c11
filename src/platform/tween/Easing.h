#pragma once
// Easing curves of the tween engine (the standard Penner set, each in / out / in-out) and the
// decaying random offset of shake tweens. Pure functions of their arguments: no state, no clock.

#include <cstdint>
#include <string_view>

namespace el {

// clang-format off
enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Penner's default overshoot of the back curves (about 10% past the end).
constexpr float kDefaultOvershoot = 1.70158f;
// Elastic curves: amplitudes below 1 act as 1 (Penner's rule); a period <= 0 means the default,
// 0.3 for in and out, 0.45 for in-out.
constexpr float kDefaultAmplitude = 1.0f;

// The parameter evaluate() uses when none is given: the overshoot for back curves, the amplitude
// for elastic ones, 0 (unused) for the rest.
float defaultEaseParam(Ease e);

// Eased progress for t in [0, 1]; t is clamped, and t = 0 and t = 1 give exactly 0 and 1 so that
// any curve starts and lands on its end points. Back and elastic go outside [0, 1] in between.
float evaluate(Ease e, float t, float overshootOrAmplitude, float period);
inline float evaluate(Ease e, float t) { return evaluate(e, t, defaultEaseParam(e), 0.0f); }

// camelCase names as content writes them: "linear", "inSine", "outBack", "inOutBounce".
const char* easeName(Ease e);
bool easeFromName(std::string_view name, Ease& out);

// Shake: a deterministic random walk through `points` random values in [-1, 1] (one stream per
// `channel`, e.g. one per axis), linearly interpolated, under an envelope decaying from 1 to 0.
// It is exactly 0 at t = 0 and t = 1, so a shake starts and ends at the value it shakes around.
// Not an Ease: it is an offset around a value, not a progress from 0 to 1.
float shakeOffset(float t, int points, std::uint32_t seed, int channel);

}  // namespace el
