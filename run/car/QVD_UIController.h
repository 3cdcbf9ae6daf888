#pragma once
// One touch button of the driving controls: a value that ramps from 0 to 1 while the button
// is held and back to 0 when it is let go, at the vehicle package's button rates.
#include "platform/engine/EngineAll.h"

class QVD_UIController : public eng::MonoBehaviour {
 public:
  float input = 0;        // 0..1
  bool pressing = false;  // the button is held

  // Ramp-up and ramp-down per second (the package settings' button rates).
  static float sensitivity();
  static float gravity();

  void OnPointerDown() { pressing = true; }
  void OnPointerUp() { pressing = false; }
  // The toolkit's "OnPress" notification.
  void OnPress(bool isPressed) { pressing = isPressed; }
  // Kept for the editor's event bindings; it releases nothing. Releasing the gas is
  // QVD_MobileButtons::CancelGas.
  void CancelGas() {}

  void Awake() override;
  void Update() override;
  void OnDisable() override;
};

// The optional steering wheel of the touch controls: a value in -1..1 added to the steering.
class QVD_SteeringWheel : public eng::MonoBehaviour {
 public:
  float input = 0;
};
