#pragma once
// Tweens the object's position (local, or world with worldSpace) from `from` to `to`.
#include "platform/math/Vector.h"
#include "platform/ui/tweens/UITweener.h"

namespace eng {

class TweenPosition : public UITweener {
 public:
  Vector3 from;
  Vector3 to;
  bool worldSpace = false;

  Vector3 value() const;
  void setValue(const Vector3& v);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

  static TweenPosition* Begin(GameObject* go, float duration, const Vector3& pos, bool worldSpace = false);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace eng
