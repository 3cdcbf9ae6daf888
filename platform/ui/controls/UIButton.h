#pragma once
// A clickable button: calls onClick (with `current` naming it) when a touch or the mouse
// presses and releases it without dragging away. isEnabled is the hit rectangle's switch;
// switched off, the button shows its disabled colour (and sprite) and ignores clicks.
#include <string>

#include "platform/ui/controls/UIButtonColor.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class UIButton : public UIButtonColor {
 public:
  UIButton();

  static Ref<UIButton> current;

  std::string hoverSprite;
  std::string pressedSprite;
  std::string disabledSprite;
  EventList onClick;

  bool isEnabled() const override;
  void setIsEnabled(bool on) override;
  // The sprite shown in the normal state (the target sprite's name when first needed).
  const std::string& normalSprite();
  void setNormalSprite(const std::string& name);

  void SetState(State s, bool instant) override;

 protected:
  virtual void OnClick();

 private:
  std::string normalSprite_;
  bool normalTaken_ = false;
};

}  // namespace eng
