#pragma once
// The pickup pool of the highway: one copy of each pickup template (battery, boost, the
// 100-point pickup), made when the player's car spawns and moved ahead again whenever the car
// collects one or a sweeper passes one the car missed.
#include <vector>

#include "platform/engine/EngineAll.h"

class ZEP_PlayerHandler;

class ZEP_CoinsPooling : public eng::MonoBehaviour {
 public:
  static eng::Ref<ZEP_CoinsPooling> _Instance;
  static ZEP_CoinsPooling* Instance();

  eng::Ref<eng::Transform> playerVehicle;
  std::vector<eng::PrefabRef> coins;                          // battery, boost, 100 points
  std::vector<eng::Ref<eng::Transform>> trafficCarsSpawnLines;  // lanes for AnimateObjects
  std::vector<eng::Ref<eng::GameObject>> pooledObjects;       // one copy per template per spawn
  float batteryDistance = 1000, boostDistance = 1000, oraniumDistance = 1000;
  float batteryDist = 0, boostDist = 0, oraniumDist = 0;
  eng::Vector2 batteryRandomRange{200, 400}, boostRandomRange{200, 400}, oraniumRandomRange{200, 400};

  // Moves `pickup` ahead along the road by a distance that depends on its tag and the level's
  // top speed, and switches it on.
  void SetNewPos(eng::GameObject* pickup);
  // Re-places the battery, boost and 100-point pickups near the car once they fall behind.
  void AnimateObjects();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(eng::Collider* other) override;
  void OnDestroy() override;

 private:
  void OnPlayerSpawned(ZEP_PlayerHandler* player);
  int spawnedId_ = 0;
};
