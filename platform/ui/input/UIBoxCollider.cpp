/*
 * Tests rays against a rectangle in the object's local space: the ray is first met with the plane
 * through the centre that faces forward, then that point is taken into local space and compared in
 * x and y only.
 */
#include "platform/ui/input/UIBoxCollider.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

void UIBoxCollider::Awake() {
  if (auto* w = gameObject()->GetComponent<UIWidget>())
    if (w->autoResizeBoxCollider) w->ResizeCollider();
}

bool UIBoxCollider::ContainsLocal(const Vector3& p) const {
  Vector3 h = size * 0.5f;
  return p.x >= center.x - std::abs(h.x) && p.x <= center.x + std::abs(h.x) && p.y >= center.y - std::abs(h.y) &&
         p.y <= center.y + std::abs(h.y);
}

bool UIBoxCollider::Raycast(const Vector3& origin, const Vector3& direction, Vector3& hitPoint,
                            float& distance) const {
  const Transform* t = transform();
  Vector3 planePoint = t->TransformPoint(center);
  Vector3 normal = t->forward();
  float denom = Vector3::Dot(normal, direction);
  // A ray almost parallel to the plane has no usable meeting point, and the division below would
  // blow up.
  if (std::abs(denom) < 1e-6f) return false;
  float d = Vector3::Dot(planePoint - origin, normal) / denom;
  if (d < 0) return false;
  Vector3 p = origin + direction * d;
  if (!ContainsLocal(t->InverseTransformPoint(p))) return false;
  hitPoint = p;
  distance = d;
  return true;
}

}  // namespace eng
