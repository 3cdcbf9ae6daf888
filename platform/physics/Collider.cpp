/*
 * Ties a collider's component life to the physics world and holds what the shapes share: trigger
 * flag, material, input checks and box bounds. Enabling registers it with the current world, while
 * disabling, destroying or deleting it takes it out. Changes are passed on only while world_ is
 * set, so a collider outside a world just stores them.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

Collider::~Collider() {
  if (world_) world_->Remove(this);
}

void Collider::OnEnable() { CurrentPhysicsWorld().Add(this); }

void Collider::OnDisable() {
  if (world_) world_->Remove(this);
}

void Collider::OnDestroy() {
  if (world_) world_->Remove(this);
}

void Collider::setIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  if (world_) world_->PlacementChanged(this);
}

void Collider::setSharedMaterial(std::shared_ptr<PhysicMaterial> m) {
  material_ = std::move(m);
  // Clearing the flag makes the next material() call copy the new material, so edits do not reach
  // its other users.
  ownMaterial_ = false;
}

// Copies on first use, starting from a default material when none is set. Later calls return the
// same copy until setSharedMaterial replaces it.
PhysicMaterial& Collider::material() {
  if (!ownMaterial_) {
    material_ = std::make_shared<PhysicMaterial>(material_ ? *material_ : PhysicMaterial{});
    ownMaterial_ = true;
  }
  return *material_;
}

Rigidbody* Collider::attachedRigidbody() const {
  // The search starts at the collider's own object, so a body there wins over one further up.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  if (!isActiveAndEnabled()) return Bounds();
  Transform* t = transform();
  return ShapeBounds(t->position(), t->rotation(), t->lossyScale());
}

void Collider::ShapeChanged() {
  if (world_) world_->ShapeChanged(this);
}

bool Collider::CheckFinite(const char* property, float v) const {
  if (std::isfinite(v)) return true;
  Debug::LogError(std::string("Collider: refused a non-finite ") + property + " on '" + gameObject()->name() + "'");
  return false;
}

bool Collider::CheckFinite(const char* property, const Vector3& v) const {
  if (v.isFinite()) return true;
  Debug::LogError(std::string("Collider: refused a non-finite ") + property + " on '" + gameObject()->name() + "'");
  return false;
}

// World box around a local box under a pose and scale.
Bounds Collider::BoxAround(const Vector3& pos, const Quaternion& rot, const Vector3& scale, const Vector3& center,
                           const Vector3& half) {
  Bounds b;
  // The bits of i pick the signs: i = 5 (binary 101) is +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    Vector3 corner{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                   center.z + ((i & 4) ? half.z : -half.z)};
    Vector3 w = pos + rot * Vector3::Scale(scale, corner);
    // The first corner starts the box; growing the default one would take in its position too.
    if (i == 0)
      b = Bounds(w, {});
    else
      b.Encapsulate(w);
  }
  return b;
}

}  // namespace eng
