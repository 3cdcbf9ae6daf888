#include "run/ZEP_Properties.h"

#include "platform/engine/Engine.h"

std::shared_ptr<ZEP_Properties> ZEP_Properties::Instance() {
  // The engine logs the missing name; the cache stays empty so the next access tries again.
  if (!cached_ && eng::Engine::currentOrNull()) cached_ = eng::Resources::Load<ZEP_Properties>(resourceName);
  return cached_;
}

void ZEP_Properties::ForgetCached() { cached_.reset(); }
