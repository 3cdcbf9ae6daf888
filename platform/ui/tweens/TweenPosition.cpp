/*
 * Moves an object by writing a weighted mix of two positions at each tween step, in world or local
 * space.
 */
#include "platform/ui/tweens/TweenPosition.h"

namespace eng {

Vector3 TweenPosition::value() const {
  return worldSpace ? transform()->position() : transform()->localPosition();
}

void TweenPosition::setValue(const Vector3& v) {
  if (worldSpace)
    transform()->setPosition(v);
  else
    transform()->setLocalPosition(v);
}

void TweenPosition::OnUpdate(float f, bool) { setValue(from * (1 - f) + to * f); }

TweenPosition* TweenPosition::Begin(GameObject* go, float duration, const Vector3& pos, bool worldSpace) {
  auto* comp = UITweener::Begin<TweenPosition>(go, duration);
  // Must be set before value() is called, because value() reads worldSpace to choose which
  // position to return.
  comp->worldSpace = worldSpace;
  comp->from = comp->value();
  comp->to = pos;
  if (duration <= 0) {
    comp->Sample(1, true);
    comp->setEnabled(false);
  }
  return comp;
}

}  // namespace eng
