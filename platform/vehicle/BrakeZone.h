#pragma once
// A trigger where the AI cars slow down: inside it they hold `targetSpeed` (the package's speed
// unit) instead of their top speed.
#include "platform/engine/MonoBehaviour.h"

namespace eng {

class BrakeZone : public MonoBehaviour {
 public:
  float targetSpeed = 50;
};

}  // namespace eng
