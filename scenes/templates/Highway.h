#pragma once
// The streamed highway of the gameplay scene: the templates of road segments, bot-race road
// pieces, fence pieces, traffic cars, pickups and obstacles, and the scene part that streams
// them (road pool, lanes, traffic pool, pickup pool, sweepers, obstacle spawner, fence
// builder and the bot road).
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"

class ServerHandler;

namespace scenes {

// The height of the scene's road surface. The run's car reset sets the car down at rest at
// (0, -5, 7); the road lies where that leaves it standing on its wheels (a car's origin rides
// 0.5 m above the road). Objects the run places at fixed heights (obstacles and smoke at y 0,
// wreck chunks at -0.8) carry their contents down to the road inside their templates.
inline constexpr float kRoadY = -5.5f;
inline constexpr float kCarRideHeight = 0.5f;

// Template names.
inline constexpr const char* kRoadKinds[3] = {"HighwayRoad1", "HighwayRoad2", "HighwayRoad3"};
inline constexpr const char* kBotRoadKinds[4] = {"BotRoad1", "BotRoad2", "BotRoad3", "BotRoad4"};
inline constexpr const char* kFenceStart = "FenceStart";
inline constexpr const char* kFenceTile = "FenceTile";
inline constexpr const char* kFenceEnd = "FenceEnd";
inline constexpr const char* kTrafficKinds[2] = {"TrafficSedan", "TrafficVan"};
inline constexpr const char* kPickupKinds[3] = {"BatteryPickup", "BoostPickup", "OraniumPickup"};
inline constexpr const char* kObstacleKinds[2] = {"RoadBarrier", "RoadBlock"};
// The online race's obstacles (placed by the room, with no pass trigger of their own) and the
// pass trigger the room places with each one ("collider n").
inline constexpr const char* kRoomObstacleKinds[2] = {"RoomBarrier", "RoomBlock"};
inline constexpr const char* kRoomPassTrigger = "RoomPassTrigger";

// Each registers its templates (Road.cpp, Traffic.cpp, Pickups.cpp, RoadObjects.cpp).
void RegisterRoadTemplates(eng::Engine& engine);
void RegisterTrafficTemplates(eng::Engine& engine);
void RegisterPickupTemplates(eng::Engine& engine);
void RegisterRoadObjectTemplates(eng::Engine& engine);

// The layers the highway uses and every highway template.
void RegisterHighway(eng::Engine& engine);

// The scene objects of the highway part, for the scene's other parts and tests.
struct Highway {
  eng::GameObject* roadGroup = nullptr;     // "Highway RoadGroup": the segment pool
  eng::GameObject* trafficPool = nullptr;   // "Traffic Pooling"
  eng::GameObject* trafficLanes = nullptr;  // "Traffic Lanes"
  eng::GameObject* poolLanes = nullptr;     // "Pool Lanes": the pickup pool's lanes
  eng::GameObject* pickupPool = nullptr;    // "Pickup Pooling"
  eng::GameObject* botRoad = nullptr;       // "BotRoad": off until a bot race
};
// Builds the highway part of scene 2 (while the scene is being built).
Highway BuildHighway(ServerHandler* room);

namespace highway_detail {
inline eng::GameObject* Child(eng::GameObject& parent, const std::string& name, eng::Vector3 pos = {}) {
  eng::GameObject* go = eng::GameObject::Create(name);
  go->transform()->SetParent(parent.transform(), false);
  go->transform()->setLocalPosition(pos);
  return go;
}
}  // namespace highway_detail

}  // namespace scenes
