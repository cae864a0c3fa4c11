/*
 * Turns linear progress into eased progress for the curves of Ease. easeCurve() pins both ends
 * first and then picks a formula, so the helpers it calls see a t strictly between 0 and 1. The
 * polynomial, elastic and bounce families each share a helper, and their in and in-out forms are
 * mostly mirror images of the out form. Nothing is stored between calls.
 */
#pragma once
// The curve formulas behind evaluate(), inline so that the engine's update loop can use them
// without a call per tween. Include Easing.h for the public interface; this header is the
// implementation shared by Easing.cpp and Tween.cpp.

#include <cmath>

#include "platform/math/Math.h"
#include "platform/tween/Easing.h"

namespace el::tween_detail {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four arcs of one parabola, shifted sideways and up. They join without a jump because n equals d
// * d: the first arc ends at n / (d * d) = 1, and the second begins at 0.25 + 0.75 = 1.
inline float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Amplitude and phase shift of Penner's elastic curves; `fallbackPeriod` applies when p <= 0.
struct Elastic {
  float a, p, s;
};
// s is the phase at which a * sin(s * 2 pi / p) is 1, which makes the out curve start at -1 + 1 =
// 0. For a = 1 that is a quarter period. Raising a to 1 also keeps the asin argument within its
// domain.
inline Elastic elastic(float amplitude, float period, float fallbackPeriod) {
  Elastic e{amplitude, period > 0 ? period : fallbackPeriod, 0};
  if (e.a < 1.0f) {
    e.a = 1.0f;
    e.s = e.p / 4;
  } else {
    e.s = e.p / kTwoPi * std::asin(1.0f / e.a);
  }
  return e;
}

// n must be at least 1: the loop multiplies n - 1 times, so n = 0 would give x and not 1.
inline float powi(float x, int n) {
  float r = x;
  while (--n > 0) r *= x;
  return r;
}

// Polynomial family x^n (quad .. quint): the in, out and in-out forms differ only in symmetry.
inline float polyIn(float t, int n) { return powi(t, n); }
inline float polyOut(float t, int n) { return 1.0f - powi(1.0f - t, n); }
// Both halves meet at 0.5. With n = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
inline float polyInOut(float t, int n) {
  return t < 0.5f ? 0.5f * powi(2.0f * t, n) : 1.0f - 0.5f * powi(2.0f - 2.0f * t, n);
}

// Same contract as el::evaluate.
[[gnu::always_inline]] inline float easeCurve(Ease e, float t, float k, float period) {
  // The ends are constants because some formulas miss them: InExpo would give 2^-10 at t = 0, and
  // OutExpo 1 - 2^-10 at t = 1.
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  // clang-format off
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
    case Ease::InQuad: return polyIn(t, 2);
    case Ease::OutQuad: return polyOut(t, 2);
    case Ease::InOutQuad: return polyInOut(t, 2);
    case Ease::InCubic: return polyIn(t, 3);
    case Ease::OutCubic: return polyOut(t, 3);
    case Ease::InOutCubic: return polyInOut(t, 3);
    case Ease::InQuart: return polyIn(t, 4);
    case Ease::OutQuart: return polyOut(t, 4);
    case Ease::InOutQuart: return polyInOut(t, 4);
    case Ease::InQuint: return polyIn(t, 5);
    case Ease::OutQuint: return polyOut(t, 5);
    case Ease::InOutQuint: return polyInOut(t, 5);
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                      : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(t * (2.0f - t));
    case Ease::InOutCirc:
      return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                      : 0.5f * (1.0f + std::sqrt(1.0f - powi(2.0f - 2.0f * t, 2)));
    // Negative while t < k / (k + 1), about 0.63 for the default overshoot; this is the pull back
    // before the move.
    case Ease::InBack: return t * t * ((k + 1.0f) * t - k);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return u * u * ((k + 1.0f) * u + k) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, so k is enlarged to keep the dip near 10%: the default
      // 1.70158 becomes about 2.59.
      float s = k * 1.525f, u = 2.0f * t;
      if (u < 1.0f) return 0.5f * u * u * ((s + 1.0f) * u - s);
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic: {
      Elastic c = elastic(k, period, 0.3f);
      float u = t - 1.0f;
      return -c.a * std::exp2(10.0f * u) * std::sin((u - c.s) * kTwoPi / c.p);
    }
    case Ease::OutElastic: {
      Elastic c = elastic(k, period, 0.3f);
      return c.a * std::exp2(-10.0f * t) * std::sin((t - c.s) * kTwoPi / c.p) + 1.0f;
    }
    case Ease::InOutElastic: {
      Elastic c = elastic(k, period, 0.45f);
      // u runs from -1 to 1 and both halves share one wave. At u = 0 the wave is -a * sin(s * 2 pi
      // / p) = -1, so both branches give 0.5 there.
      float u = 2.0f * t - 1.0f;
      float wave = c.a * std::sin((u - c.s) * kTwoPi / c.p);
      return u < 0.0f ? -0.5f * std::exp2(10.0f * u) * wave
                      : 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
    }
    case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - outBounce(1.0f - 2.0f * t))
                      : 0.5f * (1.0f + outBounce(2.0f * t - 1.0f));
  }
  // clang-format on
  return t;
}

}  // namespace el::tween_detail
