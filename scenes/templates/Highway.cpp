/*
 * Registers the highway's layers and templates and builds the scene objects that stream it past
 * the car. Templates are fetched by name, so they must be registered before BuildHighway runs; a
 * missing one stops the build with an exception. BuildHighway hands each pool its templates, the
 * traffic and pickup pools also their lanes, and gives a room, if there is one, its obstacles and
 * the bot road. The returned struct carries the objects that other scene parts need.
 */
#include "scenes/templates/Highway.h"
#include "scenes/SceneLayers.h"

#include <stdexcept>
#include <string>

#include "online/bot/BotRoad.h"
#include "online/room/ServerHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "run/highway/RoadManager.h"
#include "run/highway/RoadObjectDestroyer.h"
#include "run/highway/RoadObjectSpawner.h"
#include "run/highway/SweeperFollow.h"
#include "shell/MainMenuController.h"
#include "run/highway/ZEP_CoinsPooling.h"
#include "run/highway/ZEP_RoadPooling.h"
#include "run/highway/ZEP_TrafficPooling.h"
#include "run/highway/fencePooling.h"

using namespace eng;

namespace scenes {

namespace {

// ---- the highway's scene values -------------------------------------------------------------

const float kLaneX[4] = {-5.25f, -1.75f, 1.75f, 5.25f};
constexpr int kRoadCopies = 2;  // 3 kinds x 2 = 6 segments, the first centred on z 0
constexpr float kTrafficRate = 0.1f;
struct Group {
  const char* car;
  int firstLook, nextTurnMax, nextTurnMin;  // 6 cars a group; the second starts further out
};
// The values follow the field order, with the larger turn value before the smaller: the first
// group reads firstLook 150, nextTurnMax 50, nextTurnMin 20.
constexpr Group kGroups[2] = {{kTrafficKinds[0], 150, 50, 20}, {kTrafficKinds[1], 175, 50, 20}};
// -5.5 + 0.5 puts the pool at y -5, the height a car's origin rides at.
const Vector3 kPickupPool(0, kRoadY + 0.5f, 0);
// Sweepers ride this far behind the car: missed pickups and passed obstacles come back ahead.
constexpr float kSweepBehind = 30;
// Centred 1 m above the road, the box spans y -6.5 to -2.5 and x -10 to 10, so it reaches well
// past the outer lane centres at 5.25 on either side.
const Vector3 kSweeperSize(20, 4, 2);
const Vector2 kObstacleDistance(200, 400);
// The first obstacle; each one swept is replaced 200 to 399 m ahead of the car.
const Vector3 kFirstObstacle(-3, 0, 320);
// Fence pieces go beside the road, on the fourth segment ahead of the one the car reaches.
const Vector3 kFenceTileOffset(8.8f, kRoadY, 4 * ZEP_RoadPooling::kSegmentLength + ZEP_RoadPooling::kSegmentLength * 0.5f);

// Throws while the scene is built, with the template's name in the message, so that no pool is
// left holding an empty prefab.
PrefabRef Template(const char* name) {
  PrefabRef p = Resources::LoadPrefab(name);
  if (!p) throw std::runtime_error(std::string("the highway template ") + name + " is not registered");
  return p;
}

// No parent is set here, so `pos` is a world position.
GameObject* Make(const std::string& name, Vector3 pos = {}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->setPosition(pos);
  return go;
}

// Makes Lane1 to Lane4 in ascending x, 3.5 m apart. The traffic and pickup pools call this with
// different parents, so each has its own markers under the same names.
std::vector<Ref<Transform>> Lanes(GameObject* parent) {
  std::vector<Ref<Transform>> out;
  for (int i = 0; i < 4; ++i) {
    GameObject* lane = highway_detail::Child(*parent, "Lane" + std::to_string(i + 1), {kLaneX[i], 0, 0});
    out.emplace_back(lane->transform());
  }
  return out;
}

// The body is kinematic with gravity off, so physics neither drops nor pushes it and SweeperFollow
// can set its place. The start z and `behind` use the same constant and should change together.
GameObject* Sweeper(const std::string& name, const std::string& tag) {
  GameObject* go = Make(name, {0, kRoadY + 1, -kSweepBehind});
  go->setTag(tag);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->setIsKinematic(true);
  rb->setUseGravity(false);
  auto* box = go->AddComponent<BoxCollider>();
  box->setSize(kSweeperSize);
  box->setIsTrigger(true);
  go->AddComponent<SweeperFollow>()->behind = kSweepBehind;
  return go;
}

}  // namespace

// The layers go in ahead of the templates, so a lookup by name during registration or building
// already finds them.
void RegisterHighway(Engine& engine) {
  EnsureLayer(engine, "TrafficCar");
  EnsureLayer(engine, "DestroyerObject");
  EnsureLayer(engine, "TrafficCarVolume");
  EnsureLayer(engine, "RoadObject");
  RegisterRoadTemplates(engine);
  RegisterTrafficTemplates(engine);
  RegisterPickupTemplates(engine);
  RegisterRoadObjectTemplates(engine);
}

// `room` may be null: the highway is built all the same and just the room's wiring is skipped.
Highway BuildHighway(ServerHandler* room) {
  Highway h;

  // Made before the road pool, which is given a pointer to it below.
  GameObject* fenceObj = Make("Fence Pooling");
  auto* fence = fenceObj->AddComponent<fencePooling>();
  fence->starter = Template(kFenceStart);
  fence->tiler = Template(kFenceTile);
  fence->ender = Template(kFenceEnd);
  fence->fenceTileOffset = kFenceTileOffset;

  h.roadGroup = Make("Highway RoadGroup");
  auto* road = h.roadGroup->AddComponent<ZEP_RoadPooling>();
  road->roadAmountInPool = kRoadCopies;
  for (const char* kind : kRoadKinds) road->roadObjects.push_back({Template(kind)});
  road->fence = fence;

  h.trafficLanes = Make("Traffic Lanes");
  h.trafficPool = Make("Traffic Pooling");
  auto* traffic = h.trafficPool->AddComponent<ZEP_TrafficPooling>();
  traffic->TrafficRate = kTrafficRate;
  traffic->lines = Lanes(h.trafficLanes);
  for (const Group& g : kGroups) {
    ZEP_TrafficPooling::TrafficCars group;
    group.trafficCar = Template(g.car);
    group.firstLook = g.firstLook;
    group.nextTurnMax = g.nextTurnMax;
    group.nextTurnMin = g.nextTurnMin;
    traffic->trafficCars.push_back(std::move(group));
  }

  h.poolLanes = Make("Pool Lanes");
  h.pickupPool = Make("Pickup Pooling", kPickupPool);
  auto* coins = h.pickupPool->AddComponent<ZEP_CoinsPooling>();
  for (const char* kind : kPickupKinds) coins->coins.push_back(Template(kind));
  coins->trafficCarsSpawnLines = Lanes(h.poolLanes);

  Sweeper("Pickup Sweeper", "DestroyCoin");
  // The pickup sweeper is told apart by its tag alone; the obstacle sweeper keeps the neutral tag
  // and does its work through the RoadObjectDestroyer added to it.
  Sweeper("Road Object Sweeper", "Untagged")->AddComponent<RoadObjectDestroyer>();

  auto* spawner = Make("RoadObjectSpawner")->AddComponent<RoadObjectSpawner>();
  for (const char* kind : kObstacleKinds) spawner->spawnPrefab.push_back(Template(kind));
  spawner->objectRandomDistance = kObstacleDistance;
  // Online the room places every obstacle, each with its pass trigger "collider n".
  if (!MainMenuController::isOnline) Instantiate(spawner->spawnPrefab.front(), kFirstObstacle, Quaternion::identity());
  if (room) {
    // Fills the slots the room already has, taking the two kinds in turn: with five slots, 0, 2
    // and 4 get RoomBarrier and 1 and 3 get RoomBlock.
    for (std::size_t i = 0; i < room->spawnPrefab.size(); ++i)
      room->spawnPrefab[i] = Template(kRoomObstacleKinds[i % std::size(kRoomObstacleKinds)]);
    room->collidObject = Template(kRoomPassTrigger);
  }

  // The bot race's road and its streaming, off until the room sets up a bot race.
  h.botRoad = Make("BotRoad", {0, kRoadY, 0});  // its pieces go down with it
  // Switched off before the components are added, so that they don't start running while the road
  // templates below are still unset.
  h.botRoad->SetActive(false);
  auto* bot = h.botRoad->AddComponent<BotRoad>();
  bot->road1 = Template(kBotRoadKinds[0]);
  bot->road2 = Template(kBotRoadKinds[1]);
  bot->road3 = Template(kBotRoadKinds[2]);
  bot->road4 = Template(kBotRoadKinds[3]);
  h.botRoad->AddComponent<RoadManager>();
  if (room) room->botRoad = h.botRoad;
  return h;
}

}  // namespace scenes
