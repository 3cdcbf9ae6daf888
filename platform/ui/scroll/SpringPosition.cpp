/*
 * Steps the object towards its target each Update and, on arrival, disables itself before calling
 * onFinished, so a listener can start it again with Begin. The arrival distance scales with the
 * length of the move.
 */
#include "platform/ui/scroll/SpringPosition.h"

#include "platform/engine/Engine.h"
#include "platform/ui/widgets/NGUIMath.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/scroll/UIScrollView.h"

namespace eng {

Ref<SpringPosition> SpringPosition::current;

void SpringPosition::Update() {
  Engine& e = Engine::current();
  float delta = ignoreTimeScale ? e.unscaledDeltaTime() : e.deltaTime();
  Transform* t = transform();
  Vector3 now = worldSpace ? t->position() : t->localPosition();
  // Zero means not measured yet. The limit is a thousandth of the squared distance: from 100 units
  // away it is 10, so the object snaps within about 3.2 units.
  if (threshold_ == 0) threshold_ = (target - now).sqrMagnitude() * 0.001f;
  Vector3 next = NGUIMath::SpringLerp(now, target, strength, delta);
  bool arrived = threshold_ >= (target - next).sqrMagnitude();
  if (arrived) next = target;
  if (worldSpace)
    t->setPosition(next);
  else
    t->setLocalPosition(next);
  if (updateScrollView)
    if (auto* sv = NGUITools::FindInParents<UIScrollView>(gameObject())) sv->UpdateScrollbars(true);
  if (arrived) {
    setEnabled(false);
    Ref<SpringPosition> before = current;
    current = this;
    onFinished.Invoke();
    current = before;
  }
}

SpringPosition* SpringPosition::Begin(GameObject* go, const Vector3& pos, float strength) {
  auto* sp = go->GetComponent<SpringPosition>();
  if (!sp) sp = go->AddComponent<SpringPosition>();
  sp->target = pos;
  sp->strength = strength;
  sp->onFinished.Clear();
  // A spring already running keeps its limit and only takes the new target.
  if (!sp->enabled()) {
    sp->threshold_ = 0;
    sp->setEnabled(true);
  }
  return sp;
}

}  // namespace eng
