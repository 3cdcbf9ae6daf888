/*
 * Keeps a box's local centre and full size, reports accepted changes to the base class, and
 * derives world bounds from the eight corners.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace eng {

void BoxCollider::setCenter(const Vector3& c) {
  if (!CheckFinite("box center", c)) return;
  center_ = c;
  ShapeChanged();
}

void BoxCollider::setSize(const Vector3& s) {
  if (!CheckFinite("box size", s)) return;
  size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  ShapeChanged();
}

Bounds BoxCollider::ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const {
  // BoxAround takes half extents: size 2 reaches 1 either way.
  return BoxAround(pos, rot, scale, center_, size_ * 0.5f);
}

}  // namespace eng
