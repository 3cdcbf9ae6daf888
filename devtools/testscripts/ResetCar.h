#pragma once
// A car reset left empty: every physics step it does nothing.
#include "platform/engine/EngineAll.h"

class ResetCar : public eng::MonoBehaviour {
 public:
  void FixedUpdate() override {}
};
