/*
 * Keeps a fixed set of cars ahead of the player by moving those left behind. The spawn event
 * stores the player's transform and has the groups make their cars, switched off. From then on
 * Update lets each group compare its cars' z with the player's and pass those behind to
 * ReAlignTraffic, which picks a lane, moves, resets and shows the car. A group's lastZPos marks
 * where its next car goes, while the groups share the random source and the _trafficCars list that
 * the overlap test walks. The comparisons rely on the player driving towards +z.
 */
#include "run/highway/ZEP_TrafficPooling.h"

#include <string>

#include "platform/physics/BoxCollider.h"
#include "run/highway/ZEP_BoundsExtension.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/highway/ZEP_TrafficCarController.h"

using namespace eng;

Ref<ZEP_TrafficPooling> ZEP_TrafficPooling::_Instance;

ZEP_TrafficPooling* ZEP_TrafficPooling::Instance() {
  if (!_Instance && Engine::currentOrNull()) _Instance = FindObjectOfType<ZEP_TrafficPooling>();
  return _Instance.get();
}

// ---- a group ------------------------------------------------------------------------------

const char* ZEP_TrafficPooling::TrafficCars::Fault() const {
  if (!trafficCar) return "no car template";
  if (nextTurnMin <= 0) return "the shortest spacing is not above 0";
  return nullptr;
}

void ZEP_TrafficPooling::TrafficCars::Init(ZEP_TrafficPooling& pool) {
  if (const char* fault = Fault()) {
    // A group the scene set up wrongly makes no cars rather than dividing by zero.
    Debug::LogError(std::string("ZEP_TrafficPooling: a traffic group makes no cars: ") + fault);
    return;
  }
  // The division is whole-numbered: a shortest spacing of 20 makes 6 cars, 30 makes 4, and
  // anything above 100 makes 1.
  const int count = 100 / nextTurnMin + 1;
  for (int i = 0; i < count; ++i) CreateNewVehichle(pool);
  // With the defaults this is 200, and the first car lands at 240, since update takes off 10 and
  // ReAlignTraffic adds 50.
  lastZPos = static_cast<float>(firstLook + nextTurnMax);
}

void ZEP_TrafficPooling::TrafficCars::CreateNewVehichle(ZEP_TrafficPooling& pool) {
  // At the template's own place; kept under the pool so hiding the pool hides the stream.
  GameObject* car = Instantiate(trafficCar);
  if (!car) return;
  car->transform()->SetParent(pool.transform(), true);
  // A car without a controller still joins the stream below, but the overlap test does not know of
  // it.
  if (auto* controller = car->GetComponent<ZEP_TrafficCarController>()) pool._trafficCars.emplace_back(controller);
  vehichles.emplace_back(car);
  if (ZEP_GameplayHandler::Instance()) car->SendMessage("EnableLights", {}, false);
  // Cars stay off until their first placing. The update method does not skip inactive cars, which
  // is how they get onto the road.
  car->SetActive(false);
}

void ZEP_TrafficPooling::TrafficCars::update(ZEP_TrafficPooling& pool) {
  for (size_t i = 0; i < vehichles.size(); ++i) {
    if (!pool.playerVehicle) return;
    GameObject* car = vehichles[i].get();
    if (!car) continue;
    // PlayersDistance starts at 200 at the spawn point, so a firstLook of 150 recycles at once,
    // while 300 waits until the player has gone 100 m.
    if (pool.PlayersDistance() < static_cast<float>(firstLook)) continue;
    if (!(pool.playerVehicle->position().z > car->transform()->position().z + 10)) continue;
    pool.ReAlignTraffic(car, lastZPos - 10);
    // At a rate of 0.1 with spacings 20 and 50 the step is 2 + 45 = 47 m. It is added even when
    // the placed car is hidden for overlapping, so the next car tries a spot further on.
    lastZPos += pool.TrafficRate * static_cast<float>(nextTurnMin) +
                (1 - pool.TrafficRate) * static_cast<float>(nextTurnMax);
  }
}

// ---- the pool -----------------------------------------------------------------------------

void ZEP_TrafficPooling::Awake() {
  _Instance = this;
  random = SeededRandom();
  // Scene faults show when the scene loads, not at the first recycle.
  if (lines.empty()) Debug::LogError("ZEP_TrafficPooling: no lane markers: the traffic stays off the road");
  for (size_t i = 0; i < trafficCars.size(); ++i) {
    // A group with a fault makes no cars later, while one whose longest spacing is below its
    // shortest is reported but still runs.
    if (const char* fault = trafficCars[i].Fault())
      Debug::LogError("ZEP_TrafficPooling: traffic group " + std::to_string(i) + ": " + fault);
    else if (trafficCars[i].nextTurnMax < trafficCars[i].nextTurnMin)
      Debug::LogError("ZEP_TrafficPooling: traffic group " + std::to_string(i) +
                      ": the longest spacing is below the shortest");
  }
}

void ZEP_TrafficPooling::OnEnable() {
  spawnedId_ = ZEP_GameplayHandler::OnPlayerSpawned.Add([this](ZEP_PlayerHandler* p) { OnPlayerSpawned(p); });
}

void ZEP_TrafficPooling::OnDisable() { ZEP_GameplayHandler::OnPlayerSpawned.Remove(spawnedId_); }

void ZEP_TrafficPooling::OnDestroy() {
  // The check keeps a pool that is going away from clearing a reference that already points to
  // another one.
  if (_Instance.get() == this) _Instance.reset();
}

void ZEP_TrafficPooling::OnPlayerSpawned(ZEP_PlayerHandler* player) {
  if (!player) return;
  playerVehicle = player->transform();
  for (TrafficCars& group : trafficCars) group.Init(*this);
}

void ZEP_TrafficPooling::Update() {
  for (TrafficCars& group : trafficCars) group.update(*this);
}

// Without a player the result is 0, which holds back any group with a positive firstLook. Without
// a spawn point the start counts as z 0.
float ZEP_TrafficPooling::PlayersDistance() const {
  if (!playerVehicle) return 0;
  float spawnZ = 0;
  if (auto* run = ZEP_GameplayHandler::Instance())
    if (run->spawnPoint) spawnZ = run->spawnPoint->position().z;
  return playerVehicle->position().z - spawnZ + 200;
}

void ZEP_TrafficPooling::ReAlignTraffic(GameObject* car, float zPos) {
  if (!car) return;
  // The car is left untouched, and the error is logged once because update would come back here
  // every frame.
  if (lines.empty()) {
    if (!lanesReported_) Debug::LogError("ZEP_TrafficPooling: no lane to put a traffic car in");
    lanesReported_ = true;
    return;
  }
  if (!car->activeSelf()) car->SetActive(true);
  // The result indexes lines, so the upper bound has to be exclusive: four markers give 0 to 3.
  const int lane = random.Next(0, static_cast<int>(lines.size()));
  auto* controller = car->GetComponent<ZEP_TrafficCarController>();
  if (controller) controller->currentLine = lane;
  const Transform* marker = lines[static_cast<size_t>(lane)].get();
  Transform* t = car->transform();
  // A lost marker leaves the car at its present x; the height is kept in either case.
  const float x = marker ? marker->position().x : t->position().x;
  t->SetPositionAndRotation({x, t->position().y, zPos + 50}, Quaternion::identity());
  car->SendMessage("OnReAligned", {}, false);
  // This comes after the move because the test must measure the box at its new place.
  if (controller && controller->triggerCollider && CheckIfClipping(controller->triggerCollider.get()))
    car->SetActive(false);
}

bool ZEP_TrafficPooling::CheckIfClipping(BoxCollider* box) const {
  if (!box) return false;
  const Bounds mine = box->bounds();
  for (const auto& ref : _trafficCars) {
    ZEP_TrafficCarController* other = ref.get();
    if (!other) continue;
    // Skips the car that owns the box, which would otherwise always overlap itself. Hidden cars
    // are passed over next, as they take up no road.
    if (box->transform()->IsChildOf(other->transform())) continue;
    if (!other->gameObject()->activeInHierarchy()) continue;
    if (!other->triggerCollider) continue;
    if (ZEP_BoundsExtension::ContainBounds(box->transform(), mine, other->triggerCollider->bounds())) return true;
  }
  return false;
}
