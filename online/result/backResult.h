#pragma once
// The result page's back key: Escape leaves the room, disconnects and loads the gameplay scene
// again (a fresh scene, and a fresh connection, whose room controller sets time back to 1).
#include "platform/engine/EngineAll.h"

class backResult : public eng::MonoBehaviour {
 public:
  void Update() override;
  // What the back key does; also the page's back button.
  static void Leave();
};
