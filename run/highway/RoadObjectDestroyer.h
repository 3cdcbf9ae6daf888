#pragma once
// A sweeper trigger: an obstacle (tagged "RoadObject") that enters it is destroyed the next
// frame and the spawner drops a new one ahead. An obstacle already taken by this or another
// sweeper (two sweepers, or two of its colliders) is taken once: it is destroyed and replaced
// exactly once.
#include <vector>

#include "platform/engine/EngineAll.h"

class RoadObjectDestroyer : public eng::MonoBehaviour {
 public:
  void OnTriggerEnter(eng::Collider* other) override;

  // Obstacles swept and not yet gone (shared by every sweeper).
  static bool Claimed(const eng::GameObject* go);

 private:
  eng::Coroutine DestroyNextFrame(eng::Ref<eng::GameObject> target);
  static inline std::vector<eng::Ref<eng::GameObject>> claimed_;
};
