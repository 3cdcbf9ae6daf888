/*
 * Moves the panel one spring step per Update and takes its clip offset and scroll bars along.
 * Begin sets the target and enables the component; AdvanceTowardsPosition disables it on arrival,
 * before the callback, so the callback may call Begin again.
 */
#include "platform/ui/scroll/SpringPanel.h"

#include "platform/engine/Engine.h"
#include "platform/ui/widgets/NGUIMath.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/scroll/UIScrollView.h"

namespace eng {

Ref<SpringPanel> SpringPanel::current;
std::function<SpringPanel*(GameObject*, const Vector3&, float)> SpringPanel::beginHook;

void SpringPanel::Cache() {
  panel_ = GetComponent<UIPanel>();
  drag_ = GetComponent<UIScrollView>();
  trans_ = transform();
}

void SpringPanel::AdvanceTowardsPosition() {
  if (!trans_) Cache();
  float delta = Engine::current().unscaledDeltaTime();
  bool arrived = false;
  Vector3 before = trans_->localPosition();
  Vector3 after = NGUIMath::SpringLerp(before, target, strength, delta);
  // The distance is squared: within 0.1 units the panel snaps to the exact target.
  if ((after - target).sqrMagnitude() < 0.01f) {
    after = target;
    setEnabled(false);
    arrived = true;
  }
  trans_->setLocalPosition(after);
  Vector3 moved = after - before;
  if (panel_) {
    Vector2 co = panel_->clipOffset();
    panel_->setClipOffset({co.x - moved.x, co.y - moved.y});
  }
  if (drag_) drag_->UpdateScrollbars(false);
  if (arrived && onFinished) {
    Ref<SpringPanel> before2 = current;
    current = this;
    // A copy is run because the callback may call Begin, which clears onFinished.
    auto fn = onFinished;
    Engine::Guard("SpringPanel.onFinished", this, fn);
    current = before2;
  }
}

SpringPanel* SpringPanel::Begin(GameObject* go, const Vector3& pos, float strength) {
  // A hook that returns null leaves the start to the code below.
  if (beginHook)
    if (SpringPanel* own = beginHook(go, pos, strength)) return own;
  auto* sp = go->GetComponent<SpringPanel>();
  if (!sp) sp = go->AddComponent<SpringPanel>();
  sp->target = pos;
  sp->strength = strength;
  sp->onFinished = nullptr;
  sp->setEnabled(true);
  return sp;
}

}  // namespace eng
