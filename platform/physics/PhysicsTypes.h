#pragma once
// The small value types of the physics: force modes, body constraints, materials and the
// records handed to contact callbacks and queries.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

enum class ForceMode {
  Force,           // continuous force (N), integrated over the step
  Acceleration,    // continuous acceleration, mass ignored
  Impulse,         // instant impulse (N·s)
  VelocityChange,  // instant change of velocity, mass ignored
};

// Bit flags; the values are the engine's, so stored numbers keep their meaning.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// How a moving body's transform is shown between physics steps.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Whether a query sees trigger colliders: the world's setting, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Surface of a collider. Two touching surfaces use the average of their values.
struct PhysicMaterial {
  std::string name;
  float dynamicFriction = 0.6f;  // used for sliding and resting contacts alike
  float staticFriction = 0.6f;   // kept for the editor's data; the solver has one coefficient
  float bounciness = 0.0f;
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // points from the other collider towards this one
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a collision callback receives. The pointers are valid during the callback; keep a
// Ref<> to anything stored beyond it.
struct Collision {
  Collider* collider = nullptr;     // the collider that was hit
  Rigidbody* rigidbody = nullptr;   // its body, or null for a static collider
  Transform* transform = nullptr;   // the body's transform, else the collider's
  GameObject* gameObject = nullptr; // the object of `transform`
  std::vector<ContactPoint> contacts;
  Vector3 relativeVelocity;  // the other's velocity minus this one's, before the step resolved the contact
  Vector3 impulse;           // total impulse the solver applied on the contact this step
  int contactCount() const { return static_cast<int>(contacts.size()); }
  ContactPoint GetContact(int i) const {
    return i >= 0 && i < contactCount() ? contacts[static_cast<size_t>(i)] : ContactPoint{};
  }
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null
  Transform* transform = nullptr;  // the body's transform, else the collider's
};

// A spring along the wheel's suspension.
struct JointSpring {
  float spring = 0;          // N/m
  float damper = 0;          // N·s/m
  float targetPosition = 0;  // rest point along the travel: 0 fully compressed, 1 fully extended
};

// Tyre friction as a function of slip: rises to the extremum, falls to the asymptote, stays.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;
  // Friction coefficient (before stiffness) at |slip|.
  float Evaluate(float slip) const;
};

struct WheelHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0;         // suspension force (N)
  float forwardSlip = 0;   // (ωr − v) / max(|ωr|, |v|): >0 spinning, <0 locking
  float sidewaysSlip = 0;  // sideways speed / ground speed: >0 sliding to the wheel's right
};

}  // namespace eng
