/*
 * Each request picks a random place, turn and template, waits one frame, and instantiates the
 * obstacle ahead of the car's position at that time. Requests come through RespawnPrefab or by
 * starting SpawnDelay directly, and in multiplayer they end without spawning. Setup mistakes are
 * logged once in Awake, so the drop itself can skip a missing template quietly.
 */
#include "run/highway/RoadObjectSpawner.h"

#include "online/room/ServerHandler.h"
#include "run/SeededRandom.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

Ref<RoadObjectSpawner> RoadObjectSpawner::instance;

RoadObjectSpawner* RoadObjectSpawner::Instance() {
  return FindCached(instance);
}

void RoadObjectSpawner::Awake() {
  instance = this;
  if (spawnPrefab.empty()) Debug::LogError("RoadObjectSpawner: no obstacle templates: swept obstacles are not replaced");
  for (size_t i = 0; i < spawnPrefab.size(); ++i)
    if (!spawnPrefab[i]) Debug::LogError("RoadObjectSpawner: obstacle template " + std::to_string(i) + " is missing");
  // Compares the ends as whole numbers because the draw does too: 200.2 and 200.9 both become 200
  // and are reported.
  if (!(static_cast<int>(objectRandomDistance.x) < static_cast<int>(objectRandomDistance.y)))
    Debug::LogError("RoadObjectSpawner: the distance range's lower end is not below its upper end: obstacles land at the lower end");
}

void RoadObjectSpawner::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void RoadObjectSpawner::RespawnPrefab() { StartCoroutine(SpawnDelay()); }

// The order of the draws is part of the result: moving or adding one changes what a given seed
// produces.
Coroutine RoadObjectSpawner::SpawnDelay() {
  if (ServerHandler::instance && ServerHandler::instance->multiplayer) co_return;
  ZEP_PlayerHandler* car = FindObjectOfType<ZEP_PlayerHandler>();
  carObject = car ? car->gameObject() : nullptr;
  SeededRandom rng;
  const int x = rng.Next(-6, 6);
  const int yaw = rng.Next(0, 360);
  const int which = rng.Next(0, static_cast<int>(spawnPrefab.size()));
  co_await NextFrame{};
  const int ahead = rng.Next(static_cast<int>(objectRandomDistance.x), static_cast<int>(objectRandomDistance.y));
  if (!carObject) {
    Debug::LogError("RoadObjectSpawner: no player car to drop an obstacle ahead of");
    co_return;
  }
  // The empty test must stay first, since with no templates `which` is not a valid index.
  if (spawnPrefab.empty() || !spawnPrefab[static_cast<size_t>(which)]) co_return;  // reported when the scene loaded
  // Uses the car's z after the wait: a car at 1000 with a draw of 250 puts the obstacle at 1250.
  const float z = carObject->transform()->position().z + static_cast<float>(ahead);
  Instantiate(spawnPrefab[static_cast<size_t>(which)], {static_cast<float>(x), 0, z},
              Quaternion::Euler(0, static_cast<float>(yaw), 0));
}

void RoadObjectSpawner::createCAmeraforbarrel(const std::string&) {
  if (PrefabRef camera = Resources::LoadPrefab("camera_barrel")) Instantiate(camera);
}
