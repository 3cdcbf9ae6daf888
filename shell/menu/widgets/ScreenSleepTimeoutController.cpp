/*
 * Switches the screen's sleep setting from the time of the last touch, measured on the
 * InstanceManager clock. Start must come before initial, because it sets init back to false and
 * Update does nothing until init is true.
 */
#include "shell/menu/widgets/ScreenSleepTimeoutController.h"

#include "shell/start/InstanceManager.h"

using namespace eng;

void ScreenSleepTimeoutController::Start() {
  init = false;
  InstanceManager* clock = InstanceManager::Instance();
  if (!clock) return;
  lastTouchTime = clock->now;
  Screen::sleepTimeout = Screen::NeverSleep;
}

void ScreenSleepTimeoutController::initial() {
  InstanceManager* clock = InstanceManager::Instance();
  if (!clock) return;
  lastTouchTime = clock->now;
  Screen::sleepTimeout = Screen::NeverSleep;
  init = true;
}

void ScreenSleepTimeoutController::Update() {
  if (!init) return;
  InstanceManager* clock = InstanceManager::Instance();
  if (!clock) return;
  if (Input::touchCount() > 0) {
    // With the default of 60, a last touch at 100 keeps the screen awake through 160; the system
    // setting returns at 161.
    lastTouchTime = clock->now;
    Screen::sleepTimeout = Screen::NeverSleep;
  } else if (clock->now - lastTouchTime > sleepTimeOut) {
    Screen::sleepTimeout = kSystemSetting;
  }
}
