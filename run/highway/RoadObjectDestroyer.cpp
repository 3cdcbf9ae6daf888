/*
 * A swept obstacle is claimed first, then its replacement is requested from the spawner, and the
 * obstacle itself is destroyed a frame later. The claim list is static, so it also covers that
 * one-frame gap between different sweepers.
 */
#include "run/highway/RoadObjectDestroyer.h"

#include "platform/physics/Collider.h"
#include "run/highway/RoadObjectSpawner.h"

using namespace eng;

// Drops references whose object is gone before searching, which keeps the list from growing.
bool RoadObjectDestroyer::Claimed(const GameObject* go) {
  std::erase_if(claimed_, [](const Ref<GameObject>& r) { return !r; });
  for (const auto& r : claimed_)
    if (r.get() == go) return true;
  return false;
}

void RoadObjectDestroyer::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  if (!go->CompareTag("RoadObject")) return;
  if (Claimed(go)) return;
  claimed_.emplace_back(go);
  Debug::Log("Road Object Destroyed");
  if (RoadObjectSpawner* spawner = RoadObjectSpawner::Instance()) spawner->StartCoroutine(spawner->SpawnDelay());
  StartCoroutine(DestroyNextFrame(go));
}

Coroutine RoadObjectDestroyer::DestroyNextFrame(Ref<GameObject> target) {
  co_await NextFrame{};
  if (target) Destroy(target.get());
}
