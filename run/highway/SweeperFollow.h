#pragma once
// Keeps a sweeper trigger a fixed distance behind the player's car, so what the car left
// behind (missed pickups, passed obstacles) is swept and comes back ahead.
#include "platform/engine/EngineAll.h"

class ZEP_PlayerHandler;

class SweeperFollow : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Transform> target;  // the car, taken when it spawns
  float behind = 30;                // metres

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  int spawnedId_ = 0;
};
