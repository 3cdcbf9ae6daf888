/*
 * Computes the easing curves as plain functions of progress, with no state. EaseValue settles the
 * optional parameters and limits t to 0..1, then picks a formula; bounce and elastic curves share
 * the two helpers above it. The InOut curves are two half-size pieces that meet at t = 0.5.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace eng {

namespace {

// Four parabolas with the same steepness, each reaching 1 where the next begins. For t = 0.5 the
// second applies: t becomes about -0.045, and the result is 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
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

float Elastic(float t, float amplitude, float period, bool in) {
  // The ends are returned exactly because the decaying power never reaches zero: at t = 1 it is
  // still 1/1024.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // An amplitude below 1 would push 1 / a above 1, where asin gives NaN.
  const float a = amplitude < 1 ? 1 : amplitude;
  const float p = period > 0 ? period : 0.3f;
  // The phase shift that makes the sine term cancel the 1 at the start of the out curve. With a =
  // 1 it is a quarter of the period.
  const float s = p / (2 * Mathf::PI) * std::asin(1 / a);
  if (in) {
    t -= 1;
    return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * Mathf::PI) / p));
  }
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * Mathf::PI) / p) + 1;
}

}  // namespace

float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period) {
  const bool given = std::isfinite(overshootOrAmplitude);
  const float o = given ? overshootOrAmplitude : 1.70158f;   // Back
  const float amp = given ? overshootOrAmplitude : 1.0f;     // Elastic
  // Written as a negation so that NaN also becomes 0.
  if (!(t > 0)) t = 0;
  if (t > 1) t = 1;
  const float pi = Mathf::PI;
  switch (ease) {
    // Neither has a formula here: TweenCore::Eased replaces Unset by the default and evaluates
    // custom curves itself.
    case Ease::Unset:
    case Ease::INTERNAL_Custom:
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // At t = 0.25 this gives 0.125 and at t = 0.75 it gives 0.875, mirrored around the middle.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InElastic: return Elastic(t, amp, period, true);
    case Ease::OutElastic: return Elastic(t, amp, period, false);
    case Ease::InOutElastic: {
      float p = period > 0 ? period : 0.45f;
      return t < 0.5f ? Elastic(2 * t, amp, p, true) / 2 : 0.5f + Elastic(2 * t - 1, amp, p, false) / 2;
    }
    // Dips below zero first: with the default overshoot, t = 0.5 gives about -0.088.
    case Ease::InBack: return t * t * ((o + 1) * t - o);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (o + 1) * u * u * u + o * u * u;
    }
    case Ease::InOutBack: {
      float s = o * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s + 1) * 2 * t - s)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
    }
    // The in curve is the out curve turned round in both time and value.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enum, which then eases linearly.
  return t;
}

}  // namespace eng
