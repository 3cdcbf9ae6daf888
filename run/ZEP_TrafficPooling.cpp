/*
 * Looks up the scene's traffic pool on first access, keeps it for later calls and drops it on
 * destruction.
 */
#include "run/ZEP_TrafficPooling.h"

using namespace eng;

Ref<ZEP_TrafficPooling> ZEP_TrafficPooling::_Instance;

ZEP_TrafficPooling* ZEP_TrafficPooling::Instance() {
  if (!_Instance && Engine::currentOrNull()) _Instance = FindObjectOfType<ZEP_TrafficPooling>();
  return _Instance.get();
}

void ZEP_TrafficPooling::OnDestroy() {
  if (_Instance.get() == this) _Instance.reset();
}
