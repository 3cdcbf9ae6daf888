#pragma once
// A leftover of the start flow: registering only writes a line to the log.
#include "platform/engine/EngineAll.h"

class registeration : public eng::MonoBehaviour {
 public:
  void Register() { eng::Debug::Log("Register is completed"); }
};
