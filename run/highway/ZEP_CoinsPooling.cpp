/*
 * Copies of the pickup templates are made when a car spawn is announced and are then reused by
 * moving them forward. SetNewPos moves one on from its own position, while AnimateObjects places
 * the first three relative to the car. A sweeper touching the pool's own trigger recycles all the
 * copies at once. Each of these routines creates its own SeededRandom, so the order of draws
 * inside it affects where pickups land.
 */
#include "run/highway/ZEP_CoinsPooling.h"

#include <algorithm>
#include <string>

#include "online/room/ServerHandler.h"
#include "platform/physics/Collider.h"
#include "run/SeededRandom.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

Ref<ZEP_CoinsPooling> ZEP_CoinsPooling::_Instance;

ZEP_CoinsPooling* ZEP_CoinsPooling::Instance() {
  return FindCached(_Instance);
}

// Only reports setup mistakes; a missing template is later skipped and a bad range is used as it
// stands.
void ZEP_CoinsPooling::Awake() {
  for (size_t i = 0; i < coins.size(); ++i)
    if (!coins[i]) Debug::LogError("ZEP_CoinsPooling: pickup template " + std::to_string(i) + " is missing");
  const std::pair<const char*, Vector2> ranges[] = {
      {"battery", batteryRandomRange}, {"boost", boostRandomRange}, {"oranium", oraniumRandomRange}};
  for (const auto& [what, r] : ranges)
    if (!(r.x < r.y))
      Debug::LogError(std::string("ZEP_CoinsPooling: the ") + what + " range's lower end is not below its upper end");
}

// The handler captures this object, so OnDisable has to remove it by the stored id; otherwise an
// announcement could reach a pool that is gone.
void ZEP_CoinsPooling::OnEnable() {
  spawnedId_ = ZEP_GameplayHandler::OnPlayerSpawned.Add([this](ZEP_PlayerHandler* p) { OnPlayerSpawned(p); });
}

void ZEP_CoinsPooling::OnDisable() { ZEP_GameplayHandler::OnPlayerSpawned.Remove(spawnedId_); }

void ZEP_CoinsPooling::OnDestroy() {
  if (_Instance.get() == this) _Instance.reset();
}

// Each call appends a new set of copies to pooledObjects and leaves earlier ones in place. Online,
// the announced car is replaced by the local one, and nothing is made if that cannot be found.
void ZEP_CoinsPooling::OnPlayerSpawned(ZEP_PlayerHandler* player) {
  ServerHandler* room = ServerHandler::instance.get();
  if (room && room->multiplayer) {
    // Online every car is announced; the pickups follow the local one.
    GameObject* local = GameObject::Find(room->carName);
    player = local ? local->GetComponent<ZEP_PlayerHandler>() : nullptr;
  }
  if (!player) return;
  playerVehicle = player->transform();
  SeededRandom rng;
  const Vector3 at = transform()->position();
  for (const PrefabRef& coin : coins) {
    if (!coin) continue;
    const float x = static_cast<float>(rng.Next(-6, 6));
    const float z = at.z + static_cast<float>(rng.Next(100, 500));
    GameObject* copy = Instantiate(coin, {x, at.y, z}, Quaternion::identity(), transform());
    if (copy) pooledObjects.emplace_back(copy);
  }
}

void ZEP_CoinsPooling::SetNewPos(GameObject* pickup) {
  if (!pickup) return;
  // A generator of its own per call, seeded from the run's source so a seeded run replays.
  SeededRandom rng;
  // Stays 0 when there is no gameplay handler or the level is outside levelSpeed, leaving the move
  // to rest mainly on the 300 or more metres of `a`.
  int L = 0;
  if (auto* run = ZEP_GameplayHandler::Instance()) {
    const int level = run->gameLevel;
    if (level >= 0 && level < static_cast<int>(run->levelSpeed.size())) L = static_cast<int>(run->levelSpeed[level]);
  }
  int d = 0;
  // At a level speed of 100, a battery draws from 180 up to 300, a boost from 140 up to 200 and
  // the 100-point pickup from 50 up to 300. Another tag keeps d at 0.
  if (pickup->CompareTag("Battery")) d = rng.Next(static_cast<int>(static_cast<float>(L) * 1.8f), 3 * L);
  else if (pickup->CompareTag("Boost")) d = rng.Next(static_cast<int>(static_cast<float>(L) * 1.4f), 2 * L);
  else if (pickup->CompareTag("HundredCoins")) d = rng.Next(L / 2, L + 200);
  const int a = rng.Next(300, 600);
  const int x = rng.Next(-6, 6);
  const int m = rng.Next(1, 3);
  Vector3 p = pickup->transform()->position();
  // Counts from the pickup's old z, not the car's: d = 200, m = 2 and a = 400 move it 800 m on.
  // Height is kept.
  pickup->transform()->setPosition({static_cast<float>(x), p.y, p.z + static_cast<float>(d * m + a)});
  pickup->SetActive(true);
}

void ZEP_CoinsPooling::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("DestroyCoin")) return;
  // The pool's own copies: its templates are not scene objects.
  for (auto& ref : pooledObjects) {
    GameObject* pickup = ref.get();
    if (!pickup) continue;
    pickup->SetActive(false);
    SetNewPos(pickup);
  }
}

void ZEP_CoinsPooling::AnimateObjects() {
  if (!playerVehicle) return;
  const float carZ = playerVehicle->position().z;
  SeededRandom rng;
  struct Kind {
    float dist, limit, behind;
    Vector2 range;
  };
  // Matched to pooledObjects by index, so the first three copies must be battery, boost and 100
  // points in that order.
  const Kind kinds[3] = {{batteryDist, batteryDistance, 30, batteryRandomRange},
                         {boostDist, boostDistance, 20, boostRandomRange},
                         {oraniumDist, oraniumDistance, 20, oraniumRandomRange}};
  const int lanes = std::min<int>(3, static_cast<int>(trafficCarsSpawnLines.size()));
  for (size_t i = 0; i < 3 && i < pooledObjects.size(); ++i) {
    GameObject* pickup = pooledObjects[i].get();
    if (!pickup) continue;
    const Kind& k = kinds[i];
    Transform* t = pickup->transform();
    // With the car at z = 500, a battery at 465 is 35 behind and moves, since its margin is 30; a
    // boost at 485 is 15 behind and stays, since its margin is 20.
    if (!(k.dist > k.limit || carZ - t->position().z > k.behind)) continue;
    // The old x is kept when there are no lanes or the drawn one is unset.
    float x = t->position().x;
    if (lanes > 0)
      if (Transform* lane = trafficCarsSpawnLines[static_cast<size_t>(rng.Next(0, lanes))].get()) x = lane->position().x;
    t->setPosition({x, t->position().y, carZ + rng.Range(k.range.x, k.range.y)});
    pickup->SetActive(true);
  }
}
