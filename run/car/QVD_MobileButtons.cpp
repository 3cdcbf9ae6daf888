/*
 * Turns touch buttons and tilt into driving input once a frame. Start() remembers the button
 * positions and collects the cars, or hides the controls and disables the component when the
 * controller type is not mobile. Update() first lays the buttons out for the active scheme, then
 * reads their ramped values, and last writes them to the cars. The layout has to come first
 * because it also holds or releases the gas.
 */
#include "run/car/QVD_MobileButtons.h"

#include <algorithm>
#include <cmath>

#include "online/room/ServerHandler.h"
#include "platform/ui/widgets/UIWidget.h"
#include "platform/vehicle/CarSettings.h"
#include "platform/vehicle/VirtualInput.h"
#include "run/car/QVD_CarControllerV3.h"
#include "run/car/QVD_UIController.h"

using namespace eng;

namespace {

// The gas button is moved here instead of being deactivated, since QVD_UIController::OnDisable()
// would clear the press that the automatic schemes hold.
const Vector3 kOffScreen(2000, 2000, 0);

void Show(GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
template <class T>
void Show(const Ref<T>& c, bool on) {
  if (c) Show(c->gameObject(), on);
}
template <class T>
void Place(const Ref<T>& c, const Vector3& p) {
  if (c) c->transform()->setLocalPosition(p);
}

}  // namespace

float QVD_MobileButtons::GetInput(const QVD_UIController* button) { return button ? button->input : 0.0f; }

// The flags do not mean what they say: Update() takes useAccelerometerForSteering as the auto gas
// scheme and useSteeringWheelForSteering as steering by tilt. The new layout appears with the next
// Update().
void QVD_MobileButtons::ChangeController(int mode) {
  CarSettings& s = CarSettings::Instance();
  switch (mode) {
    case 0:
      s.useAccelerometerForSteering = false;
      s.useSteeringWheelForSteering = false;
      break;
    case 1:
      s.useAccelerometerForSteering = true;
      s.useSteeringWheelForSteering = false;
      break;
    case 2:
      s.useAccelerometerForSteering = false;
      s.useSteeringWheelForSteering = true;
      break;
    default:
      break;
  }
}

void QVD_MobileButtons::CancelGas() {
  if (gasButton) gasButton->pressing = false;
}

// Rebuilds the list from scratch. Start() calls it once, so a car created later gets no input from
// here until the list is refreshed.
void QVD_MobileButtons::GetVehicles() {
  carControllers.clear();
  for (auto* c : Engine::current().FindObjectsOfType<QVD_CarControllerV3>()) carControllers.emplace_back(c);
}

// At alpha 0 the button stays active, and Update() goes on reading its value.
void QVD_MobileButtons::SetBrakeAlpha(float a) {
  if (!brakeButton) return;
  if (auto* w = brakeButton->GetComponent<UIWidget>()) w->setAlpha(a);
}

void QVD_MobileButtons::Start() {
  GameObject* spare = GameObject::Create("UIController");
  spare->transform()->SetParent(transform(), false);
  uiController = spare->AddComponent<QVD_UIController>();

  if (CarSettings::Instance().controllerType == CarSettings::ControllerType::Mobile) {
    // Must be read before the first Update() moves the buttons; the manual layout returns them to
    // these places.
    if (brakeButton) orgBrakeButtonPos = brakeButton->transform()->localPosition();
    if (gasButton) orgGasButtonPos = gasButton->transform()->localPosition();
    if (leftButton) orgLeftButtonPos = leftButton->transform()->localPosition();
    if (rightButton) orgRightButtonPos = rightButton->transform()->localPosition();
    GetVehicles();
    return;
  }
  Show(gasButton, false);
  Show(leftButton, false);
  Show(rightButton, false);
  Show(brakeButton, false);
  Show(brakeButton2.get(), false);
  Show(steeringWheel, false);
  Show(handbrakeButton, false);
  Show(NOSButton, true);
  Show(gearButton.get(), false);
  // Without this Update() would show the buttons again and overwrite the cars' inputs.
  setEnabled(false);
}

void QVD_MobileButtons::Update() {
  CarSettings& s = CarSettings::Instance();
  Scheme scheme = Scheme::Manual;
  // This flag wins when both are set, and the branch clears the other one.
  if (s.useSteeringWheelForSteering) {
    scheme = Scheme::Gyro;
    Show(brakeButton, true);
    Show(brakeButton2.get(), true);
    s.useAccelerometerForSteering = false;
    if (gasButton) gasButton->pressing = true;
    SetBrakeAlpha(0);
    Place(gasButton, kOffScreen);
    Show(leftButton, false);
    Show(rightButton, false);
  } else if (s.useAccelerometerForSteering) {
    scheme = Scheme::Auto;
    s.useSteeringWheelForSteering = false;
    if (gasButton) gasButton->pressing = true;
    Show(leftButtonObj.get(), true);
    Show(rightButtonObj.get(), true);
    Place(leftButton, orgLeftButtonPos);
    Place(rightButton, orgGasButtonPos);
    Show(downLeftGroup.get(), !(ServerHandler::instance && ServerHandler::instance->resultPage));
    Show(brakeButton2.get(), true);
    Show(brakeButton, true);
    SetBrakeAlpha(0);
    Place(gasButton, kOffScreen);
    Show(leftButton, true);
    Show(rightButton, true);
  } else {
    // Leaving an automatic scheme lets go of the gas it held: nobody's finger is on it.
    if (lastScheme_ != Scheme::Manual) CancelGas();
    Show(brakeButton, true);
    Show(brakeButton2.get(), false);
    Place(brakeButton, orgBrakeButtonPos);
    Place(gasButton, orgGasButtonPos);
    Place(leftButton, orgLeftButtonPos);
    Place(rightButton, orgRightButtonPos);
    SetBrakeAlpha(1);
    Show(steeringWheel, false);
    Show(leftButton, true);
    Show(rightButton, true);
  }
  // Stored after the layout so that CancelGas() runs in the first manual frame only; repeated
  // every frame it would drop the player's own press.
  lastScheme_ = scheme;

  gasInput = GetInput(gasButton);
  brakeInput = GetInput(brakeButton);
  leftInput = GetInput(leftButton);
  rightInput = GetInput(rightButton);
  steeringWheelInput = steeringWheel ? steeringWheel->input : 0.0f;
  if (!std::isfinite(steeringWheelInput)) steeringWheelInput = 0;
  gyroInput = 0;
  if (scheme == Scheme::Gyro) {
    // A tilt reading that is no number steers nowhere.
    const float tilt = Input::acceleration().x * s.gyroSensitivity;
    gyroInput = std::isfinite(tilt) ? tilt : 0.0f;
  }
  handbrakeInput = GetInput(handbrakeButton);
  // The boost factor stays at 1 until the button value passes 0.4: 0.2 gives 0.5, raised to 1,
  // while 0.6 gives 1.5 and a full press 2.5.
  NOSInput = std::clamp(GetInput(NOSButton) * 2.5f, 1.0f, 2.5f);

  // Left and right held fully cancel out. The sum is not limited here, so a button plus tilt can
  // go beyond 1.
  const float steer = rightInput - leftInput + steeringWheelInput + gyroInput;
  if (Application::platform == "Android") {
    VirtualInput::SetAxis("Vertical", gasInput - brakeInput);
    VirtualInput::SetAxis("Horizontal", steer);
  }
  for (auto& ref : carControllers) {
    QVD_CarControllerV3* c = ref.get();
    // A car that may not be controlled, or that the AI drives, keeps the inputs it already has.
    if (!c || !c->canControl || c->AIController) continue;
    c->gasInput = gasInput;
    c->brakeInput = brakeInput;
    c->steerInput = steer;
    c->handbrakeInput = handbrakeInput;
    c->boostInput = NOSInput;
  }
}
