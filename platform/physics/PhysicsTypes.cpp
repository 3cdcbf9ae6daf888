/*
 * Computes tyre grip from slip in three parts: a parabola up to the extremum, a smoothstep down to
 * the asymptote, and a constant beyond.
 */
#include "platform/physics/PhysicsTypes.h"

#include <cmath>

namespace eng {

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  if (!std::isfinite(s)) return asymptoteValue;
  // A curve without a rising part is a plain step at asymptoteSlip.
  if (extremumSlip <= 0) return s <= asymptoteSlip ? extremumValue : asymptoteValue;
  if (s <= extremumSlip) {
    const float t = s / extremumSlip;
    return extremumValue * t * (2.0f - t);  // steepest at no slip, flat at the extremum
  }
  if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
  float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
  t = t * t * (3.0f - 2.0f * t);
  return extremumValue + (asymptoteValue - extremumValue) * t;
}

}  // namespace eng
