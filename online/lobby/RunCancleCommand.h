#pragma once
// The lobby's wait button: shows its wait indicator and asks the room controller to join a
// room (which does nothing while the client is already in or joining one). Main thread only.
#include "platform/engine/EngineAll.h"

class RunCancleCommand : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> timer;  // the wait indicator

  void click();
};
