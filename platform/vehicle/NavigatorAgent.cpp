/*
 * Turns the stored destination into a flat velocity, worked out afresh on each call.
 */
#include "platform/vehicle/NavigatorAgent.h"

#include "platform/engine/Transform.h"

namespace eng {

Vector3 NavigatorAgent::desiredVelocity() const {
  if (!hasDestination_) return Vector3::zero();
  Vector3 to = destination_ - transform()->position();
  to.y = 0;
  const float d = to.magnitude();
  if (!(d > 1e-4f)) return Vector3::zero();  // also refuses a non-finite distance
  // An offset of (3, 0, 4) has d 5, so speed 10 gives (6, 0, 8).
  return to * (speed / d);
}

}  // namespace eng
