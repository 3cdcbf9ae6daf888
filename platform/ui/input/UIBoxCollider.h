#pragma once
// The toolkit's hit rectangle: a box (centre and size in the object's local space) that the UI
// cameras test touches and the mouse against. Only enabled boxes on active objects are hit.
#include "platform/engine/Component.h"
#include "platform/math/Vector.h"

namespace eng {

class UIBoxCollider : public Behaviour {
 public:
  Vector3 center;
  Vector3 size{100, 100, 0};

  // Where a ray meets the box's plane, when that point lies inside the box (and in front of
  // the ray's origin): the world point and the distance along the ray.
  bool Raycast(const Vector3& origin, const Vector3& direction, Vector3& hitPoint, float& distance) const;
  bool ContainsLocal(const Vector3& local) const;

 protected:
  void Awake() override;
};

}  // namespace eng
