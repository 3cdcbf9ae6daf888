#pragma once
// Tweens the object's local scale; with updateTable the table above it lays out again.
#include "platform/math/Vector.h"
#include "platform/ui/tweens/UITweener.h"

namespace eng {

class TweenScale : public UITweener {
 public:
  Vector3 from = Vector3::one();
  Vector3 to = Vector3::one();
  bool updateTable = false;

  Vector3 value() const { return transform()->localScale(); }
  void setValue(const Vector3& v) { transform()->setLocalScale(v); }
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

  static TweenScale* Begin(GameObject* go, float duration, const Vector3& scale);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace eng
