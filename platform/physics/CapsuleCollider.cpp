/*
 * Keeps a capsule's local measurements and works out its scaled size and world bounds. Each setter
 * checks its input before storing it and then reports the change through ShapeChanged, so a
 * refused value leaves the old shape in place. The bounds are built on ScaledSize.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace eng {

void CapsuleCollider::setCenter(const Vector3& c) {
  if (!CheckFinite("capsule center", c)) return;
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::setRadius(float r) {
  if (!CheckFinite("capsule radius", r)) return;
  radius_ = std::fabs(r);
  ShapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  if (!CheckFinite("capsule height", h)) return;
  height_ = std::fabs(h);
  ShapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Debug::LogError("Collider: a capsule's direction is 0 (x), 1 (y) or 2 (z), not " + std::to_string(axis) + " on '" +
                    gameObject()->name() + "'");
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

// The larger cross scale sets the radius, which keeps the caps round. With the default radius 0.5,
// height 2 and y axis, scale (1, 3, 1) gives radius 0.5 and half length 3 - 0.5 = 2.5. Scale (2,
// 1, 1) gives radius 1 and half length 0, a sphere.
void CapsuleCollider::ScaledSize(const Vector3& scale, float& radius, float& halfLength) const {
  const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  const float along = direction_ == 0 ? s.x : (direction_ == 1 ? s.y : s.z);
  const float across = direction_ == 0 ? std::max(s.y, s.z) : (direction_ == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  radius = radius_ * across;
  halfLength = std::max(0.0f, height_ * along * 0.5f - radius);
}

Bounds CapsuleCollider::ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const {
  float r, h;
  ScaledSize(scale, r, h);
  Vector3 axis = direction_ == 0 ? Vector3::right() : (direction_ == 1 ? Vector3::up() : Vector3::forward());
  Vector3 c = pos + rot * Vector3::Scale(scale, center_);
  Vector3 a = c + rot * axis * h, b = c - rot * axis * h;
  Bounds out(a, {});
  out.Encapsulate(b);
  // So far the box spans just the two cap centres; the diameter makes room for the caps.
  out.Expand(2 * r);
  return out;
}

}  // namespace eng
