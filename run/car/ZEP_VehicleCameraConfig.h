#pragma once
// Camera settings carried on the car templates; nothing reads them.
#include "platform/engine/EngineAll.h"

class ZEP_VehicleCameraConfig : public eng::MonoBehaviour {
 public:
  float distance = 10;
  float height = 5;
  bool reverseCam = true;
};

class VehicleCameraConfig : public eng::MonoBehaviour {
 public:
  float distance = 10;
  float height = 5;
  bool reverseCam = true;
};
