/*
 * Each physics step turns the two cars' z positions into piece numbers and adjusts the map of
 * pieces held by BotRoad. The leader's number decides when a piece is added and which one is
 * hidden; the trailer's number decides which is shown again or destroyed. CarsReady comes first,
 * because the road steps use BotRoad::instance without checking it.
 */
#include "run/highway/RoadManager.h"

#include <cmath>

#include "online/bot/BotRoad.h"
#include "online/room/ServerHandler.h"

using namespace eng;

Ref<RoadManager> RoadManager::instance;

namespace {
GameObject* Bot() { return ServerHandler::instance ? ServerHandler::instance->bot.get() : nullptr; }
}  // namespace

void RoadManager::Awake() {
  if (ServerHandler::instance) myCar = GameObject::Find(ServerHandler::instance->carName);
  instance = this;
}

// Clears the shared reference only if it still points here, so a manager that has since taken over
// stays registered.
void RoadManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

bool RoadManager::CarsReady() {
  // The local car may be made after the manager: look again until it is there.
  if (!myCar && ServerHandler::instance) myCar = GameObject::Find(ServerHandler::instance->carName);
  return myCar && Bot() && BotRoad::instance;
}

GameObject* RoadManager::getFirstCar() {
  GameObject* bot = Bot();
  if (!myCar || !bot) return myCar ? myCar.get() : bot;
  return myCar->transform()->localPosition().z > bot->transform()->localPosition().z ? myCar.get() : bot;
}

// Uses the same comparison as getFirstCar with the results swapped, so with both cars present the
// two never return the same one. Change them together.
GameObject* RoadManager::getsecondCar() {
  GameObject* bot = Bot();
  if (!myCar || !bot) return myCar ? myCar.get() : bot;
  return myCar->transform()->localPosition().z > bot->transform()->localPosition().z ? bot : myCar.get();
}

// With a length of 62, z = 130 gives trunc(2.09) + 1 = 3. Truncation goes toward zero, so z = -30
// is still piece 1. A missing car, an unusable length or an extreme position also gives 1, and the
// 1e8 limit keeps the cast within int range.
int RoadManager::getPositin(GameObject* car) const {
  if (!car) return 1;
  const float length = BotRoad::instance ? BotRoad::instance->roadDistance : 62.0f;
  if (!(length > 0)) return 1;
  const float piece = std::trunc(car->transform()->localPosition().z / length);
  if (!std::isfinite(piece) || std::fabs(piece) > 1e8f) return 1;
  return static_cast<int>(piece) + 1;
}

// Adds at most one piece per call, once the leader is within four of the last: with lastRoad 10,
// piece 11 is made when the leader is on 6 or beyond.
void RoadManager::CreateRoad() {
  if (!ServerHandler::instance || !ServerHandler::instance->gameStarted) return;
  BotRoad* road = BotRoad::instance.get();
  const int first = getPositin(getFirstCar());
  if (first < road->lastRoad - 4) return;
  road->createRoads(road->lastRoad + 1);
  const int second = getPositin(getsecondCar());
  // Hides only a piece beyond the one ActiveRoad shows, so the two do not undo each other. With
  // the leader on 12 and the trailer on 5, piece 10 is hidden, as 10 > 9; ActiveRoad reaches it
  // when the trailer gets to 6.
  if (first - 2 > second + 4) {
    auto it = road->roads.find(first - 2);
    if (it != road->roads.end() && it->second) it->second->SetActive(false);
  }
}

void RoadManager::ActiveRoad() {
  BotRoad* road = BotRoad::instance.get();
  const int second = getPositin(getsecondCar());
  auto it = road->roads.find(second + 4);
  if (it != road->roads.end() && it->second && !it->second->activeSelf()) it->second->SetActive(true);
}

// The map entry goes together with the object, so later lookups of that number find nothing.
void RoadManager::DestroyRoad() {
  BotRoad* road = BotRoad::instance.get();
  const int second = getPositin(getsecondCar());
  auto it = road->roads.find(second - 2);
  if (it == road->roads.end()) return;
  if (it->second) Destroy(it->second.get());
  road->roads.erase(it);
}

void RoadManager::manageRoad() {
  if (!CarsReady()) return;
  CreateRoad();
  ActiveRoad();
}

void RoadManager::FixedUpdate() {
  // Both cars and the road must be there; until then there is nothing to keep.
  if (!CarsReady()) return;
  CreateRoad();
  ActiveRoad();
  DestroyRoad();
}
