#pragma once
// A logging probe: a line each time the component is switched on.
#include "platform/engine/EngineAll.h"

class DetectEnable : public eng::MonoBehaviour {
 public:
  void OnEnable() override { eng::Debug::Log("Enabaled"); }
};
