#pragma once
// The engine's physics facade: gravity, the layer collision matrix and the scene queries of
// the running engine's physics world.
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

struct Physics {
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  // Every layer but "Ignore Raycast".
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  static Vector3 gravity();
  static void setGravity(const Vector3& g);
  // Whether queries see triggers when they leave it to the world (default true).
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool on);

  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // The nearest hit along the ray within maxDistance on the layers of layerMask.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray passes, nearest first, one hit each.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same into a buffer the caller keeps (cleared first): no allocation once it has grown.
  static void RaycastAll(std::vector<RaycastHit>& out, const Vector3& origin, const Vector3& direction,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A sphere swept along the ray; the hit is where it first touches.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static void SyncTransforms();
};

}  // namespace eng
