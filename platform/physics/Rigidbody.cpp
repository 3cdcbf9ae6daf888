/*
 * Keeps a body's settings and passes them, with its velocities, poses and forces, to its entry in
 * the simulation. The code here tests world_ and entry_ but doesn't assign them; without an entry,
 * getters fall back on the stored fields or the transform. Setters refuse non-finite input before
 * anything is stored. Forces and torques are summed in the entry, while velocities go straight to
 * the Bullet body. Changes to mass, gravity, kinematic state, constraints or centre of mass reach
 * the world through Changed().
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

using namespace physics_detail;

// Covers a body destroyed while still registered, so that the world is not left with a pointer to
// it.
Rigidbody::~Rigidbody() {
  if (world_) world_->Remove(this);
}

void Rigidbody::OnEnable() { CurrentPhysicsWorld().Add(this); }

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(this);
}

void Rigidbody::OnDestroy() {
  if (world_) world_->Remove(this);
}

// Returns false for NaN or infinity after logging, and callers then leave with their state
// untouched.
bool Rigidbody::Check(const char* what, float v) const {
  if (std::isfinite(v)) return true;
  Debug::LogError(std::string("Rigidbody: refused a non-finite ") + what + " on '" + gameObject()->name() + "'");
  return false;
}

bool Rigidbody::Check(const char* what, const Vector3& v) const {
  if (v.isFinite()) return true;
  Debug::LogError(std::string("Rigidbody: refused a non-finite ") + what + " " + v.ToString() + " on '" +
                  gameObject()->name() + "'");
  return false;
}

void Rigidbody::Changed() {
  if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::setMass(float m) {
  if (!Check("mass", m)) return;
  if (m <= 0) {
    Debug::LogError("Rigidbody: the mass of '" + gameObject()->name() + "' must be above 0 (got " +
                    std::to_string(m) + ")");
    return;
  }
  mass_ = m;
  Changed();
}

// A negative value is clamped, so -2 is stored as 0. The number is only stored, without a call to
// Changed().
void Rigidbody::setDrag(float d) {
  if (!Check("drag", d)) return;
  drag_ = std::max(0.0f, d);
}

void Rigidbody::setAngularDrag(float d) {
  if (!Check("angular drag", d)) return;
  angularDrag_ = std::max(0.0f, d);
}

void Rigidbody::setUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  Changed();
  // Bullet does not integrate a sleeping body, so without this one at rest would hang in place
  // after gravity is switched on.
  WakeUp();
}

void Rigidbody::setIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  Changed();
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
  if (constraints_ == c) return;
  constraints_ = c;
  Changed();
}

void Rigidbody::setMaxAngularVelocity(float v) {
  if (!Check("maximum angular velocity", v)) return;
  maxAngularVelocity_ = std::max(0.0f, v);
}

Vector3 Rigidbody::velocity() const {
  return entry_ ? FromBt(entry_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
  if (!Check("velocity", v)) return;
  // Stored even for a kinematic body or one without an entry, though the Bullet body is not
  // touched then.
  velocity_ = v;
  if (entry_ && !isKinematic_) {
    entry_->body->setLinearVelocity(ToBt(v));
    // A sleeping body would keep the new velocity without moving, so it is forced awake.
    entry_->body->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return entry_ ? FromBt(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
  if (!Check("angular velocity", w)) return;
  angularVelocity_ = w;
  if (entry_ && !isKinematic_) {
    entry_->body->setAngularVelocity(ToBt(w));
    entry_->body->activate(true);
  }
}

Vector3 Rigidbody::centerOfMass() const { return entry_ && !comSet_ ? entry_->com : com_; }

void Rigidbody::setCenterOfMass(const Vector3& c) {
  if (!Check("centre of mass", c)) return;
  // The tolerance counts only once a centre was set: the first call must go through even if it
  // equals com_, because it ends the automatic centre.
  if (comSet_ && SameAs(c)) return;
  comSet_ = true;
  com_ = c;
  if (entry_) {
    // Flagged before Changed(), so the world already sees it while handling that call.
    entry_->compoundDirty = true;
    Changed();
  }
}

// Markers read back through the transforms wobble in the last digits, more the farther the
// body is from the origin; that is no change, and must not rebuild the body.
bool Rigidbody::SameAs(const Vector3& c) const {
  // At the origin the tolerance is 0.00001; 1000 units away it is about 0.002.
  const float tolerance = 1e-5f + 2e-6f * transform()->position().magnitude();
  return (c - com_).sqrMagnitude() < tolerance * tolerance;
}

void Rigidbody::ResetCenterOfMass() {
  if (!comSet_) return;
  comSet_ = false;
  if (entry_) {
    entry_->compoundDirty = true;
    Changed();
  }
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (entry_) return FromBt(entry_->body->getCenterOfMassPosition());
  return transform()->TransformPoint(com_);
}

Vector3 Rigidbody::position() const { return entry_ ? entry_->curPos : transform()->position(); }

void Rigidbody::setPosition(const Vector3& p) {
  if (!Check("position", p)) return;
  // The transform goes first, because SyncBody takes the pose from it.
  transform()->setPosition(p);
  if (world_) world_->SyncBody(this);
}

Quaternion Rigidbody::rotation() const { return entry_ ? entry_->curRot : transform()->rotation(); }

void Rigidbody::setRotation(const Quaternion& q) {
  if (!q.isFinite()) {
    Debug::LogError("Rigidbody: refused a non-finite rotation on '" + gameObject()->name() + "'");
    return;
  }
  transform()->setRotation(q);
  if (world_) world_->SyncBody(this);
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!Check("position", p) || !entry_) return;
  // A later call before the step replaces the target. Position and rotation have separate flags,
  // so either can be moved alone.
  entry_->hasMovePos = true;
  entry_->movePos = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!q.isFinite()) {
    Debug::LogError("Rigidbody: refused a non-finite rotation on '" + gameObject()->name() + "'");
    return;
  }
  if (!entry_) return;
  entry_->hasMoveRot = true;
  entry_->moveRot = q.normalized();
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  // Without an entry, or on a kinematic body, the force is dropped rather than kept for later.
  if (!Check("force", f) || !entry_ || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: entry_->force += f; break;
    // Uses the mass at the time of the call: acceleration 3 on mass 2 adds force 6.
    case ForceMode::Acceleration: entry_->force += f * mass_; break;
    case ForceMode::Impulse: entry_->impulse += f; break;
    case ForceMode::VelocityChange: entry_->deltaV += f; break;
  }
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
  if (!Check("force", f)) return;
  AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  if (!Check("torque", t) || !entry_ || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: entry_->torque += t; break;
    // Summed apart from torque, since the turning response depends on the inertia and not on the
    // mass alone.
    case ForceMode::Acceleration: entry_->angularAccel += t; break;
    case ForceMode::Impulse: entry_->angularImpulse += t; break;
    case ForceMode::VelocityChange: entry_->deltaW += t; break;
  }
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
  if (!Check("torque", t)) return;
  AddTorque(rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
  if (!Check("force", f) || !Check("position", p) || !entry_ || isKinematic_) return;
  // Off the centre a force also turns the body, so the mass-free modes become real ones.
  Vector3 force = f;
  // With mass 2, a VelocityChange of (0, 0, 3) becomes an Impulse of (0, 0, 6); applied at (1, 0,
  // 0) from the centre it adds the angular impulse (0, -6, 0).
  if (mode == ForceMode::Acceleration) {
    force = f * mass_;
    mode = ForceMode::Force;
  } else if (mode == ForceMode::VelocityChange) {
    force = f * mass_;
    mode = ForceMode::Impulse;
  }
  AddForce(force, mode);
  AddTorque(Vector3::Cross(p - worldCenterOfMass(), force), mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
  if (!entry_) return velocity_ + Vector3::Cross(angularVelocity_, p - worldCenterOfMass());
  btRigidBody* b = entry_->body.get();
  // Bullet expects the offset from the centre of mass in world axes, hence the subtraction without
  // a rotation.
  return FromBt(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

void Rigidbody::Sleep() {
  if (!entry_ || isKinematic_) return;
  btRigidBody* b = entry_->body.get();
  if (b->getActivationState() == DISABLE_DEACTIVATION) return;  // wheeled bodies stay awake
  // Cleared so that a later WakeUp() starts from rest instead of resuming the old motion.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (entry_) entry_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return entry_ && entry_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace eng
