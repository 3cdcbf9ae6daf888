#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A capsule of total `height` (end caps included) along one local axis: 0 x, 1 y, 2 z.
class CapsuleCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void setCenter(const Vector3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int axis);

  ShapeKind shapeKind() const override { return ShapeKind::Capsule; }
  Vector3 shapeCenter() const override { return center_; }
  // Radius and half length of the straight part after scaling.
  void ScaledSize(const Vector3& scale, float& radius, float& halfLength) const;

 protected:
  Bounds ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace eng
