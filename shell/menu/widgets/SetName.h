#pragma once
// A label that shows the player's nickname when it is enabled.
#include "platform/engine/EngineAll.h"

class SetName : public eng::MonoBehaviour {
 public:
  void OnEnable() override;
};
