#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A sphere around `center`; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void setCenter(const Vector3& c);
  float radius() const { return radius_; }
  void setRadius(float r);

  ShapeKind shapeKind() const override { return ShapeKind::Sphere; }
  Vector3 shapeCenter() const override { return center_; }

 protected:
  Bounds ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace eng
