/*
 * Checks and stores a sphere's centre and radius, tells the base collider about each accepted
 * change, and derives the world bounds from them.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace eng {

void SphereCollider::setCenter(const Vector3& c) {
  if (!CheckFinite("sphere center", c)) return;
  center_ = c;
  ShapeChanged();
}

void SphereCollider::setRadius(float r) {
  if (!CheckFinite("sphere radius", r)) return;
  radius_ = std::fabs(r);
  ShapeChanged();
}

Bounds SphereCollider::ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const {
  // Scale (1, -3, 2) gives s = 3, so radius 0.5 becomes 1.5 and the box is 3 wide.
  float s = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
  float r = radius_ * s;
  return Bounds(pos + rot * Vector3::Scale(scale, center_), Vector3{r, r, r} * 2.0f);
}

}  // namespace eng
