#pragma once
// Tweens the colour of the object's widget, or of its engine UI graphic when it has no widget.
#include "platform/math/Color.h"
#include "platform/ui/tweens/UITweener.h"

namespace eng {

class TweenColor : public UITweener {
 public:
  Color from = Color::white();
  Color to = Color::white();

  Color value() const;
  void setValue(const Color& c);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

  static TweenColor* Begin(GameObject* go, float duration, const Color& color);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace eng
