#pragma once
// Highlight of a control-scheme button: after a choice the button's image shows the enabled
// sprite when the stored "ControllerType" names the chosen scheme, else the default sprite.
#include "platform/engine/EngineAll.h"
#include <memory>

#include "platform/scene/Sprite.h"
#include "platform/ui/widgets/UI2DSprite.h"

class ZEP_ControllerType : public eng::MonoBehaviour {
 public:
  enum class controllerType { keypad = 0, accelerometer = 1, autoGas = 2 };

  static inline controllerType _controllerType = controllerType::keypad;

  std::shared_ptr<eng::Sprite> enabledTexture, defaultTexture;
  eng::Ref<eng::UI2DSprite> sprite;  // the button's image, taken on creation

  void keyPad();
  void Gyro();
  void Autogas();

  void Awake() override;

 private:
  void Choose(controllerType t, const char* logLine);
  void Refresh();
};
