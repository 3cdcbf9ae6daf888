/*
 * Start sorts the children into lists by exact name and gives each match its pickup tag, then one
 * endless coroutine turns those near the car. Children are collected only once, so one added later
 * is neither tagged nor spun.
 */
#include "run/highway/ZEP_CollectableObjects.h"

using namespace eng;

void ZEP_CollectableObjects::Start() {
  for (Transform* child : transform()->children()) collectableObjects.emplace_back(child);
  // A child whose name matches none keeps its tag but stays in collectableObjects, so it still
  // spins.
  for (auto& ref : collectableObjects) {
    Transform* c = ref.get();
    const std::string& n = c->gameObject()->name();
    if (n == batteryName) {
      batteries.push_back(ref);
      c->gameObject()->setTag("Battery");
    } else if (n == twentyFiveDollarsName) {
      twentyFiveDollars.push_back(ref);
      c->gameObject()->setTag("TwentyFiveCoins");
    } else if (n == fiftyDollarsName) {
      fiftyDollars.push_back(ref);
      c->gameObject()->setTag("FiftyCoins");
    } else if (n == hundredDollarsName) {
      hundredDollars.push_back(ref);
      c->gameObject()->setTag("HundredCoins");
    } else if (n == fiveHundredDollarsName) {
      fiveHundredDollars.push_back(ref);
      c->gameObject()->setTag("FiveHundredCoins");
    }
  }
  StartCoroutine(Spin());
}

Coroutine ZEP_CollectableObjects::Spin() {
  while (true) {
    // Waiting at the top means the `continue` below, taken while no player exists, still gives up
    // control before the search is repeated.
    co_await WaitForSeconds{0.04f};
    if (!player)
      if (GameObject* p = GameObject::FindWithTag("Player")) player = p->transform();
    if (!player) continue;
    const Vector3 carPos = player->position();
    for (auto& ref : collectableObjects) {
      Transform* c = ref.get();
      // Collected pickups may be destroyed or switched off, so each is checked on every pass.
      if (!c || !c->gameObject()->activeInHierarchy()) continue;
      distance = Vector3::Distance(c->position(), carPos);
      if (distance < 50) c->Rotate(Vector3::up(), objectRotateSpeed * Time::deltaTime(), Space::World);
    }
  }
}
