#pragma once
// The vehicle package's settings: one object per process, shared by every car controller and
// the touch controls. Its values are editor data the scenes set at start-up.
namespace eng {

class CarSettings {
 public:
  enum class ControllerType {
    Keyboard,  // the controller reads the "Vertical"/"Horizontal" axes and keys itself
    Mobile,    // the touch controls write the controller's inputs
  };
  enum class BehaviorType {
    Custom,  // every car uses its own values
    Drift,   // the steering also yaws the car under gas
  };

  static CarSettings& Instance();

  ControllerType controllerType = ControllerType::Keyboard;
  BehaviorType behaviorType = BehaviorType::Custom;
  // The two scheme switches of the touch controls (the game gives them its own meaning).
  bool useAccelerometerForSteering = false;
  bool useSteeringWheelForSteering = false;
  // Touch buttons: ramp up and down per second; tilt steering gain.
  float UIButtonSensitivity = 3.0f;
  float UIButtonGravity = 5.0f;
  float gyroSensitivity = 2.5f;
  // Cars that turned over or stopped are put back on their wheels.
  bool autoReset = true;

  // Back to the values above (tests and a fresh start).
  void ResetToDefaults();

 private:
  CarSettings() = default;
};

}  // namespace eng
