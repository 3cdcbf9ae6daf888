#pragma once
// A sensor before a marked obstacle: a bot (tagged "Bot") entering it is told where to run to.
// The sensor's parent holds the markers "runaway", "runaway2" and "crash"; the first sensor
// ("botReactStart") sends the first run, any other the second.
#include "platform/engine/EngineAll.h"

class Bot_React : public eng::MonoBehaviour {
 public:
  void OnTriggerEnter(eng::Collider* other) override;
};
