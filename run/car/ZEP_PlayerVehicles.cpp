/*
 * Looks the vehicle list up on demand, and tries a load only while an engine exists.
 */
#include "run/car/ZEP_PlayerVehicles.h"

std::shared_ptr<ZEP_PlayerVehicles> ZEP_PlayerVehicles::Instance() {
  if (!cached_ && eng::Engine::currentOrNull()) cached_ = eng::Resources::Load<ZEP_PlayerVehicles>(resourceName);
  return cached_;
}

void ZEP_PlayerVehicles::ForgetCached() { cached_.reset(); }
