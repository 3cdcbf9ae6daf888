#pragma once
// Starts crash reporting on its first frame once the service family's check says it can.
#include "platform/engine/EngineAll.h"

class InitCrashlytics : public eng::MonoBehaviour {
 public:
  void Start() override;
};
