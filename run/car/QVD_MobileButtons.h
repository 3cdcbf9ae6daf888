#pragma once
// The on-screen driving controls: owns the touch buttons, lays them out every frame for the
// control scheme the two package flags select ("Manual": gas, brake, left, right; "Auto": gas
// held, left and right where gas was, a transparent brake; "Gyro": gas held, steering by tilt,
// an invisible brake), and feeds their values to every car controller that may be driven.
#include <vector>

#include "platform/engine/EngineAll.h"

class QVD_CarControllerV3;
class QVD_UIController;
class QVD_SteeringWheel;

class QVD_MobileButtons : public eng::MonoBehaviour {
 public:
  std::vector<eng::Ref<QVD_CarControllerV3>> carControllers;
  eng::Ref<QVD_UIController> gasButton;
  eng::Ref<QVD_UIController> brakeButton;
  eng::Ref<eng::GameObject> brakeButton2;
  eng::Ref<QVD_UIController> leftButton, rightButton;
  eng::Ref<QVD_SteeringWheel> steeringWheel;  // optional
  eng::Ref<QVD_UIController> handbrakeButton, NOSButton;
  eng::Ref<eng::GameObject> gearButton;
  eng::Ref<eng::GameObject> leftButtonObj, rightButtonObj;
  eng::Ref<eng::GameObject> downLeftGroup;
  eng::Ref<QVD_UIController> uiController;
  float gasInput = 0, brakeInput = 0, brakeInput2 = 0, leftInput = 0, rightInput = 0, steeringWheelInput = 0,
        handbrakeInput = 0;
  float NOSInput = 1;
  float gyroInput = 0;
  eng::Vector3 orgBrakeButtonPos, orgGasButtonPos, orgLeftButtonPos, orgRightButtonPos;
  int clickTime = 0;

  // 0: manual, 1: auto gas, 2: gyro; other values change nothing.
  void ChangeController(int mode);
  void CancelGas();
  void GetVehicles();
  static float GetInput(const QVD_UIController* button);

  void Start() override;
  void Update() override;

 private:
  enum class Scheme { Manual, Auto, Gyro };
  void SetBrakeAlpha(float a);
  Scheme lastScheme_ = Scheme::Manual;
};
