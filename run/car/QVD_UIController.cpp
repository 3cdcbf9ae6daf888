/*
 * Press and release events only set a flag, and Update() turns that flag into a value sliding
 * between 0 and 1, so a short tap gives a partial input.
 */
#include "run/car/QVD_UIController.h"

#include <algorithm>
#include <any>

#include "platform/vehicle/CarSettings.h"

using namespace eng;

float QVD_UIController::sensitivity() { return CarSettings::Instance().UIButtonSensitivity; }
float QVD_UIController::gravity() { return CarSettings::Instance().UIButtonGravity; }

void QVD_UIController::Awake() {
  RegisterMethod("OnPress", [this](const std::any& a) {
    // A payload that is not a bool is ignored.
    if (const bool* b = std::any_cast<bool>(&a)) OnPress(*b);
  });
  RegisterMethod("OnPointerDown", [this] { OnPointerDown(); });
  RegisterMethod("OnPointerUp", [this] { OnPointerUp(); });
}

void QVD_UIController::Update() {
  // Each frame moves the value by one physics step of the rate, as the package counts it.
  const float step = Time::fixedDeltaTime();
  if (pressing)
    input += step * sensitivity();
  else
    input -= step * gravity();
  input = std::clamp(input, 0.0f, 1.0f);
}

// Without this a button hidden while held would come back still pressed.
void QVD_UIController::OnDisable() {
  pressing = false;
  input = 0;
}
