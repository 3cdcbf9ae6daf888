/*
 * Builds easing callables in two layers: Shape and Slope work on the unit curve, and the returned
 * functions scale the result to the caller's range. The lambdas hold the curve by value, so they
 * stay usable after the call returns.
 */
#include "devtools/testscripts/EasingFunction.h"

#include <cmath>
#include <numbers>

namespace EasingFunction {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each curve as a shape f(t) over 0..1 with f(0) = 0, f(1) = 1, and its derivative.
float Shape(Ease e, float t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::EaseInQuad: return t * t;
    case Ease::EaseOutQuad: return -t * (t - 2);
    // The halves meet at 0.5: the first tends to 2 * 0.25 = 0.5, the second gives -0.5 + 2 - 1 =
    // 0.5.
    case Ease::EaseInOutQuad: return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
    case Ease::EaseInCubic: return t * t * t;
    case Ease::EaseOutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::EaseInOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::EaseInSine: return 1 - std::cos(t * kPi / 2);
    case Ease::EaseOutSine: return std::sin(t * kPi / 2);
    case Ease::EaseInOutSine: return -0.5f * (std::cos(kPi * t) - 1);
  }
  // A value outside the enum falls back to the linear curve, and Slope's final 1 matches it.
  return t;
}

float Slope(Ease e, float t) {
  switch (e) {
    case Ease::Linear: return 1;
    case Ease::EaseInQuad: return 2 * t;
    case Ease::EaseOutQuad: return -2 * t + 2;
    case Ease::EaseInOutQuad: return t < 0.5f ? 4 * t : -4 * t + 4;
    case Ease::EaseInCubic: return 3 * t * t;
    case Ease::EaseOutCubic: return 3 * (t - 1) * (t - 1);
    case Ease::EaseInOutCubic: {
      if (t < 0.5f) return 12 * t * t;
      const float u = 2 * t - 2;
      // The inner factor 2 from u cancels Shape's 0.5, leaving 3 * u * u.
      return 3 * u * u;
    }
    case Ease::EaseInSine: return kPi / 2 * std::sin(t * kPi / 2);
    case Ease::EaseOutSine: return kPi / 2 * std::cos(t * kPi / 2);
    case Ease::EaseInOutSine: return kPi / 2 * std::sin(kPi * t);
  }
  return 1;
}

}  // namespace

Function GetEasingFunction(Ease ease) {
  // EaseInQuad from 10 to 20 at 0.5 gives 10 + 10 * 0.25 = 12.5.
  return [ease](float start, float end, float value) { return start + (end - start) * Shape(ease, value); };
}

Function GetEasingFunctionDerivative(Ease ease) {
  // The start drops out of the derivative; the same example gives 10 * 1 = 10.
  return [ease](float start, float end, float value) { return (end - start) * Slope(ease, value); };
}

}  // namespace EasingFunction
