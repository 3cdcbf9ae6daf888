/*
 * Lays the bot race's road piece by piece and extends the waypoint list with it. Awake makes the
 * list before the first ten pieces, since each piece adds its waypoint as it is made. Waypoints
 * are added in call order, so pieces have to be asked for in rising order.
 */
#include "online/bot/BotRoad.h"

#include <string>
#include <vector>

using namespace eng;

Ref<BotRoad> BotRoad::instance;

void BotRoad::Awake() {
  instance = this;
  rand = SeededRandom();
  if (!waypoints) {
    GameObject* list = GameObject::Create("Waypoints");
    list->transform()->SetParent(transform(), false);
    waypoints = list->AddComponent<WaypointsContainer>();
  }
  createStartRoads();
}

void BotRoad::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void BotRoad::createStartRoads() {
  for (int n = 1; n <= 10; ++n) createRoads(n);
}

void BotRoad::createRoads(int roadNumber) {
  auto existing = roads.find(roadNumber);
  if (existing != roads.end() && existing->second) return;  // each number is made once
  // Only the templates the scene set are drawn from.
  std::vector<const PrefabRef*> templates;
  for (const PrefabRef* t : {&road1, &road2, &road3, &road4})
    if (*t) templates.push_back(t);
  if (templates.empty()) {
    if (!reported_) Debug::LogError("BotRoad: no road piece templates: the bot race has no road");
    reported_ = true;
    return;
  }
  const PrefabRef& chosen = *templates[static_cast<size_t>(rand.Next(0, static_cast<int>(templates.size())))];
  // Piece 1 sits at z 0 and piece 3 at 2 x 62 = 124.
  const Vector3 at = transform()->TransformPoint({0, highRoad, roadDistance * static_cast<float>(roadNumber - 1)});
  GameObject* piece = Instantiate(chosen, at, Quaternion::identity(), transform());
  if (!piece) return;
  piece->setName("Road_" + std::to_string(roadNumber));
  GameObject* waypoint = GameObject::Create("Waypoint");
  waypoint->transform()->SetParent(piece->transform(), false);
  // Local to the piece: piece 3's waypoint lies at 124 + 62 = 186, where piece 4 begins.
  waypoint->transform()->setLocalPosition({0, waypointHeight, roadDistance});
  if (waypoints) waypoints->Add(waypoint->transform());
  // Recorded only once the piece exists, so a failed attempt can be repeated.
  roads[roadNumber] = piece;
  lastRoad = roadNumber;
}
