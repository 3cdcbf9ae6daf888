/*
 * Forwards each static call to the physics world that is current at that moment. Nothing is kept
 * here, so settings such as gravity belong to that world and do not follow to another. The query
 * overloads differ only in how results come back; the search itself is the world's work.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace eng {

Vector3 Physics::gravity() { return CurrentPhysicsWorld().gravity(); }
void Physics::setGravity(const Vector3& g) { CurrentPhysicsWorld().setGravity(g); }
bool Physics::queriesHitTriggers() { return CurrentPhysicsWorld().queriesHitTriggers; }
// Writes the world's field directly, so it affects queries that leave the trigger choice to the
// world.
void Physics::setQueriesHitTriggers(bool on) { CurrentPhysicsWorld().queriesHitTriggers = on; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  CurrentPhysicsWorld().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return CurrentPhysicsWorld().GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  // The world takes the hit as a pointer, which lets both Raycast forms share one query.
  return CurrentPhysicsWorld().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // The null pointer stands for a caller who wants only the yes or no answer.
  return CurrentPhysicsWorld().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  return CurrentPhysicsWorld().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

// The buffer comes first here but last in the world's call, which keeps this overload distinct
// from the one returning a new vector.
void Physics::RaycastAll(std::vector<RaycastHit>& out, const Vector3& origin, const Vector3& direction,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  CurrentPhysicsWorld().RaycastAll(origin, direction, maxDistance, layerMask, triggers, out);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return CurrentPhysicsWorld().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

void Physics::SyncTransforms() { CurrentPhysicsWorld().SyncTransforms(); }

}  // namespace eng
