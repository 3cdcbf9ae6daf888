#pragma once
// A collider gives its object a shape in the physics world. On an object with a rigid body
// (or below one) it becomes part of that body; otherwise it is static. A trigger collider
// reports overlaps (OnTriggerEnter/Stay/Exit) instead of pushing back. Switching the collider
// off, deactivating its object or destroying it takes it out of the world at once.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
}

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);

  // The surface; null means the default material (friction 0.6, no bounce).
  const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_; }
  void setSharedMaterial(std::shared_ptr<PhysicMaterial> m);
  // This collider's own material (made from the shared one on first use), edited in place.
  PhysicMaterial& material();

  // The body this collider is part of: the nearest rigid body on its object or above.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape; empty while the collider is off.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- used by the physics world ----
  // The shape in the collider's own space (before the transform's scale).
  enum class ShapeKind { Box, Sphere, Capsule, Mesh, Wheel };
  virtual ShapeKind shapeKind() const = 0;
  virtual Vector3 shapeCenter() const = 0;
  physics_detail::ColliderEntry* entry() const { return entry_; }

 protected:
  Collider() = default;
  // Geometry changed: the world rebuilds the shape before its next use.
  void ShapeChanged();
  // Bounds of the shape for a given local-to-world pose and scale.
  virtual Bounds ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const = 0;
  // Refuses a non-finite value with a log line naming the property; true when it is fine.
  bool CheckFinite(const char* property, float v) const;
  bool CheckFinite(const char* property, const Vector3& v) const;
  static Bounds BoxAround(const Vector3& pos, const Quaternion& rot, const Vector3& scale, const Vector3& center,
                          const Vector3& half);

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  std::shared_ptr<PhysicMaterial> material_;
  bool ownMaterial_ = false;
  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace eng
