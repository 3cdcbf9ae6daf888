#include "platform/physics/BoxCollider.h"
#include "run/DestroyCoin.h"
#include "scenes/templates/Highway.h"

using namespace eng;

namespace scenes {

namespace {

const Vector3 kPickupSize(2, 2, 2);

// A pooled pickup: a trigger tagged for the car, which a passing sweeper sends ahead again.
void BuildPickup(GameObject& pickup, const char* tag) {
  pickup.setTag(tag);
  auto* box = pickup.AddComponent<BoxCollider>();
  box->setSize(kPickupSize);
  box->setIsTrigger(true);
  pickup.AddComponent<DestroyCoin>();
}

}  // namespace

void RegisterPickupTemplates(Engine& engine) {
  // Battery, boost and the 100-point pickup, in the pool's order.
  const char* tags[3] = {"Battery", "Boost", "HundredCoins"};
  for (int i = 0; i < 3; ++i) {
    const char* tag = tags[i];
    engine.RegisterPrefab(kPickupKinds[i], [tag](GameObject& g) { BuildPickup(g, tag); });
  }
}

}  // namespace scenes
