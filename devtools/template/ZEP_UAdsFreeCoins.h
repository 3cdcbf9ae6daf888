#pragma once
// Hides the free-coins video button when the settings switch it off or there is no connection.
#include "platform/engine/EngineAll.h"

class ZEP_UAdsFreeCoins : public eng::MonoBehaviour {
 public:
  void Start() override;
};
