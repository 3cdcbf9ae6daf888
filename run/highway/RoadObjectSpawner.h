#pragma once
// Drops a random obstacle ahead of the car each time a passed one is swept away (solo runs;
// online the room sends the obstacles).
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"

class RoadObjectSpawner : public eng::MonoBehaviour {
 public:
  static eng::Ref<RoadObjectSpawner> instance;
  static RoadObjectSpawner* Instance();

  std::vector<eng::PrefabRef> spawnPrefab;      // obstacle templates
  eng::Ref<eng::GameObject> carObject;          // the player's car, found at each drop
  int quantity = 0;                             // not used
  eng::Vector2 objectRandomDistance{200, 400};  // ahead distance range, metres

  eng::Coroutine SpawnDelay();
  void RespawnPrefab();
  void createCAmeraforbarrel(const std::string& unused);

  void Awake() override;
  void OnDestroy() override;
};
