#pragma once
// The physics world: one per engine, made on first use (Engine::System<PhysicsWorld>()).
// Each physics step it takes the transforms that were moved since the last step into the
// simulation, runs the wheels, steps Bullet by the engine's fixed step, writes the bodies'
// poses back to their transforms, and turns contacts into the enter/stay/exit callbacks of
// the components on both objects (and on the body's object for a child collider).
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;
  void PreUpdate() override;  // interpolated bodies
  int order() const override { return -100; }

  Vector3 gravity() const { return gravity_; }
  void setGravity(const Vector3& g);

  // Layer collision matrix (symmetric; everything collides until told otherwise).
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  bool LayersCollide(int layer1, int layer2) const { return !GetIgnoreLayerCollision(layer1, layer2); }
  // Layers that collide with `layer`, as a mask.
  int CollisionMaskOf(int layer) const;

  bool queriesHitTriggers = true;

  // Queries; a zero-length or non-finite ray finds nothing.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
               int layerMask, QueryTriggerInteraction triggers);
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     int layerMask, QueryTriggerInteraction triggers);
  // The same into a buffer the caller keeps (cleared first).
  void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                  QueryTriggerInteraction triggers, std::vector<RaycastHit>& out);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                  float maxDistance, int layerMask, QueryTriggerInteraction triggers);
  // Takes moved transforms into the simulation now instead of at the next step.
  void SyncTransforms();

  // Bodies and shaped colliders in the simulation.
  int bodyCount();
  int colliderCount();

  // ---- registration by the components ----
  void Add(Collider* c);
  void Remove(Collider* c);
  void ShapeChanged(Collider* c);
  void PlacementChanged(Collider* c);  // trigger flag
  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  void BodySettingsChanged(Rigidbody* rb);
  void SyncBody(Rigidbody* rb);  // its transform was just set through the body

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0, -9.81f, 0};
  unsigned ignore_[32] = {};
};

// The world of the running engine.
PhysicsWorld& CurrentPhysicsWorld();

}  // namespace eng
