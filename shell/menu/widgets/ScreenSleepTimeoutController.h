#pragma once
// Keeps the screen awake: never asleep until `initial` is called, then awake while the player
// touches it and back to the system's own timeout after sleepTimeOut seconds of the app clock
// without a touch. Without the app clock (InstanceManager) it does nothing.
#include "platform/engine/EngineAll.h"

class ScreenSleepTimeoutController : public eng::MonoBehaviour {
 public:
  static constexpr int kSystemSetting = -2;  // the screen's own timeout applies
  int lastTouchTime = 0;
  int sleepTimeOut = 60;
  bool init = false;

  void Start() override;
  void Update() override;
  void initial();
};
