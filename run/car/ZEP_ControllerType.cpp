/*
 * Each choice sets a scheme shared by all the buttons, then refreshes this button's own image from
 * the stored preference. Nothing here writes that preference.
 */
#include "run/car/ZEP_ControllerType.h"

using namespace eng;

void ZEP_ControllerType::Awake() {
  sprite = GetComponent<UI2DSprite>();
  RegisterMethod("keyPad", [this] { keyPad(); });
  RegisterMethod("Gyro", [this] { Gyro(); });
  RegisterMethod("Autogas", [this] { Autogas(); });
}

void ZEP_ControllerType::keyPad() { Choose(controllerType::keypad, "Enable Manual Gas"); }
void ZEP_ControllerType::Gyro() { Choose(controllerType::accelerometer, "Enable Gyro"); }
void ZEP_ControllerType::Autogas() { Choose(controllerType::autoGas, "Enable Auto Gas"); }

void ZEP_ControllerType::Choose(controllerType t, const char* logLine) {
  _controllerType = t;
  Debug::Log(logLine);
  Refresh();
}

void ZEP_ControllerType::Refresh() {
  // Without an image component the choice still counts; only the highlight is skipped.
  if (!sprite) return;
  const char* name = _controllerType == controllerType::keypad          ? "Manual"
                     : _controllerType == controllerType::accelerometer ? "Gyro"
                                                                        : "Auto";
  // "ControllerType" has to be stored before the choice is made, or the comparison uses the
  // previous scheme's name.
  const std::shared_ptr<Sprite>& want = PlayerPrefs::GetString("ControllerType") == name ? enabledTexture : defaultTexture;
  if (sprite->sprite2D() != want) sprite->setSprite2D(want);
}
