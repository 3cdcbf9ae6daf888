#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A box of `size` around `center`, in the object's space.
class BoxCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void setCenter(const Vector3& c);
  Vector3 size() const { return size_; }
  // Negative sizes count as their absolute value.
  void setSize(const Vector3& s);

  ShapeKind shapeKind() const override { return ShapeKind::Box; }
  Vector3 shapeCenter() const override { return center_; }

 protected:
  Bounds ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const override;

 private:
  Vector3 center_;
  Vector3 size_{1, 1, 1};
};

}  // namespace eng
