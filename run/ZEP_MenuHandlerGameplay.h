#pragma once
// The in-run menu's actions (options, pause, restart, leave).
#include "platform/engine/EngineAll.h"

class ZEP_MenuHandlerGameplay : public eng::MonoBehaviour {
 public:
  // Cleared by the charge controller when a run starts.
  static inline bool dontStop = false;
};
