#pragma once
// A rigid body: puts its object under the physics simulation. The colliders on its object
// and below (down to another body) make up its shape. Forces added between steps are applied
// in the next physics step; velocities set directly take effect at once. The body exists in
// the world while its object is active; its settings are kept while it is not.
#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class PhysicsWorld;
namespace physics_detail {
struct BodyEntry;
}

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float m);
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints c);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  // Upper bound of the angular speed, rad/s.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float v);

  // Velocity of the centre of mass (m/s) and angular velocity (rad/s), world space.
  Vector3 velocity() const;
  void setVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void setAngularVelocity(const Vector3& w);

  // Centre of mass in the object's local space. Until set it follows the colliders.
  Vector3 centerOfMass() const;
  void setCenterOfMass(const Vector3& c);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  // The body's pose in the simulation (the transform shows the same after each step).
  Vector3 position() const;
  void setPosition(const Vector3& p);
  Quaternion rotation() const;
  void setRotation(const Quaternion& q);
  // Moves the body to the pose during the next step; a kinematic body sweeps there and
  // pushes what it meets, a dynamic one is placed there.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // Velocity of a world-space point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  physics_detail::BodyEntry* entry() const { return entry_; }

 private:
  friend class PhysicsWorld;
  bool Check(const char* what, float v) const;
  bool Check(const char* what, const Vector3& v) const;
  void Changed();  // settings that the world must push to the simulation
  bool SameAs(const Vector3& c) const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  float maxAngularVelocity_ = 7.0f;
  Vector3 velocity_;         // kept while the body is out of the world
  Vector3 angularVelocity_;
  bool comSet_ = false;
  Vector3 com_;
  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyEntry* entry_ = nullptr;
};

}  // namespace eng
