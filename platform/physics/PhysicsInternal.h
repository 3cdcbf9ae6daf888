#pragma once
// Inside the physics layer only: the Bullet objects behind each collider and body, and the
// conversions between our types and Bullet's. Nothing outside platform/physics includes it.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {
class Collider;
class Rigidbody;
}  // namespace eng

namespace eng::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

struct ColliderEntry;
struct BodyEntry;

// What a Bullet collision object stands for (its user pointer).
struct ObjectTag {
  ColliderEntry* collider = nullptr;  // a collider's own object (static or trigger)
  BodyEntry* body = nullptr;          // a rigid body's compound
};

enum class Placement { None, CompoundChild, OwnObject, Wheel };

struct ColliderEntry {
  Collider* collider = nullptr;
  PhysicsWorld* world = nullptr;
  ObjectTag tag;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionObject> object;  // own object, when placed as one
  BodyEntry* body = nullptr;                  // the body it belongs to
  Placement placement = Placement::None;
  bool shapeDirty = true;
  bool trigger = false;
  int layer = 0;
  Vector3 builtScale;
  // Own object: the world pose last taken in. Compound child: pose relative to the body's
  // transform when the compound was built.
  Vector3 pos;
  Quaternion rot;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  ObjectTag tag;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> children;  // compound children in child-index order
  std::vector<ColliderEntry*> wheels;
  bool inWorld = false;
  bool compoundDirty = true;
  Vector3 com;  // centre of mass in the object's local space
  Vector3 comOffset;  // the same scaled, in the body's rotation frame
  // Transform pose as last written or read by the world; anything else is a move by the game.
  Vector3 syncedPos;
  Quaternion syncedRot;
  Vector3 syncedScale{1, 1, 1};
  Vector3 prevPos, curPos;  // interpolation
  Quaternion prevRot, curRot;
  Vector3 preVel, preAngVel;  // before the step, for contacts' relative velocity
  // Waiting for the next step.
  Vector3 force, torque, impulse, angularImpulse, deltaV, deltaW, angularAccel;
  bool hasMovePos = false, hasMoveRot = false;
  Vector3 movePos;
  Quaternion moveRot;
};

}  // namespace eng::physics_detail
