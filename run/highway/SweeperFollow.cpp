#include "run/highway/SweeperFollow.h"

#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

void SweeperFollow::OnEnable() {
  spawnedId_ = ZEP_GameplayHandler::OnPlayerSpawned.Add([this](ZEP_PlayerHandler* p) {
    if (p) target = p->transform();
  });
}

void SweeperFollow::OnDisable() { ZEP_GameplayHandler::OnPlayerSpawned.Remove(spawnedId_); }

void SweeperFollow::FixedUpdate() {
  if (!target) return;
  // Before the physics step, so the step meets what the car passed.
  const Vector3 p = transform()->position();
  transform()->setPosition({p.x, p.y, target->position().z - behind});
}
