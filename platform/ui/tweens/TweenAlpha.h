#pragma once
// Tweens the alpha of the object's widget or panel, or of its engine UI graphic.
#include "platform/ui/tweens/UITweener.h"

namespace eng {

class TweenAlpha : public UITweener {
 public:
  float from = 1;
  float to = 1;

  float value() const;
  void setValue(float a);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

  static TweenAlpha* Begin(GameObject* go, float duration, float alpha, float delay = 0);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace eng
