#pragma once
// The bot race's road: numbered pieces (1, 2, ...) laid one piece length apart along the
// object's z, each a random one of four templates. Pieces 1 to 10 are made when the road is
// made (its object first switched on); the bot race's streaming asks for the next ones and
// removes those left behind.
//
// The bot car follows the road by waypoints: each piece carries one, "Waypoint", on the centre
// line at its far end, added to the road's open waypoint list as the piece is made. The list
// only grows ahead of the cars (waypoints behind go with their pieces), so the bot never laps
// back to its first one.
#include <map>

#include "platform/engine/EngineAll.h"
#include "platform/vehicle/WaypointsContainer.h"
#include "run/SeededRandom.h"

class BotRoad : public eng::MonoBehaviour {
 public:
  float roadDistance = 62;  // length of one piece along z
  int lastRoad = 10;        // the number of the piece made last
  eng::PrefabRef road1, road2, road3, road4;
  float highRoad = 0.01f;   // height of the pieces above the object
  SeededRandom rand{0};     // reseeded from the run's source when the road is made
  std::map<int, eng::Ref<eng::GameObject>> roads;
  static eng::Ref<BotRoad> instance;
  eng::Ref<eng::GameObject> pooling;  // not used
  // The pieces' waypoints, on the child "Waypoints" (made with the road when not set).
  eng::Ref<eng::WaypointsContainer> waypoints;
  float waypointHeight = 0.5f;  // above the piece

  // Makes piece `roadNumber` (each number once) and sets lastRoad to it.
  void createRoads(int roadNumber);
  void createStartRoads();

  void Awake() override;
  void OnDestroy() override;

 private:
  bool reported_ = false;
};
