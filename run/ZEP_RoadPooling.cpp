#include "run/ZEP_RoadPooling.h"

#include "platform/scene/Camera.h"

using namespace eng;

Ref<ZEP_RoadPooling> ZEP_RoadPooling::_Instance;

ZEP_RoadPooling* ZEP_RoadPooling::Instance() {
  if (!_Instance && Engine::currentOrNull()) _Instance = FindObjectOfType<ZEP_RoadPooling>();
  return _Instance.get();
}

void ZEP_RoadPooling::Awake() {
  instance = this;
  // Until a car is handed over the segments follow the main camera.
  if (Camera* main = Camera::main()) reference = main->transform();
}

void ZEP_RoadPooling::OnDestroy() {
  if (_Instance.get() == this) _Instance.reset();
}
