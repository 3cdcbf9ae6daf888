#pragma once
// The traffic stream's pool. For now it carries the car it streams around.
#include "platform/engine/EngineAll.h"

class ZEP_TrafficPooling : public eng::MonoBehaviour {
 public:
  static eng::Ref<ZEP_TrafficPooling> _Instance;
  static ZEP_TrafficPooling* Instance();

  eng::Ref<eng::Transform> playerVehicle;

  void OnDestroy() override;
};
