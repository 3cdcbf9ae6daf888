#pragma once
// The arena mode's controller; the run hands it the spawned car.
#include "platform/engine/EngineAll.h"

class ZEP_ArenaHandler : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> playerVehicle;
};
