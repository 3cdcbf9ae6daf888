/*
 * Moves a panel's content towards a target and shifts the clip offset against it, so the visible
 * window stays still. Begin sets up the one spring of this type on an object, and
 * AdvanceTowardsPosition does a step and disables the spring on arrival. The hook sends the
 * toolkit's own starts through Begin.
 */
#include "uikit/carousel/SpringPanel.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/scroll/UIScrollView.h"

float SpringPanel::StepFraction(float strength, float deltaTime) {
  // At strength 8, a frame of 0.016 s makes 16 steps and covers 1 - 0.992^16, about 0.12 of the
  // way. A frame that rounds to 0 ms moves nothing.
  const double n = std::nearbyint(std::fmin(deltaTime, 1.0f) * 1000.0);
  if (n < 1) return 0.0f;
  const double a = std::fmin(0.001 * strength, 1.0);
  return static_cast<float>(1.0 - std::pow(1.0 - a, n));
}

SpringPanel* SpringPanel::Begin(eng::GameObject* go, const eng::Vector3& pos, float strength, bool restrictToPanel,
                                bool instant) {
  if (!go) return nullptr;
  // From the first start of this spring on, the toolkit's own starts come here too.
  if (!beginHook) InstallBeginHook();
  // A plain toolkit spring on the same object would pull against this one.
  for (eng::SpringPanel* other : go->GetComponents<eng::SpringPanel>())
    if (!dynamic_cast<SpringPanel*>(other)) other->setEnabled(false);
  auto* sp = go->GetComponent<SpringPanel>();
  if (!sp) sp = go->AddComponent<SpringPanel>();
  sp->target = pos;
  sp->strength = strength;
  // A callback has to be set after Begin returns, so the immediate step of an instant start does
  // not call it.
  sp->onFinished = nullptr;
  sp->RestrictWithinPanel = restrictToPanel;
  sp->Instant = instant;
  sp->setEnabled(true);
  if (instant) sp->AdvanceTowardsPosition();
  return sp;
}

void SpringPanel::AdvanceTowardsPosition() {
  if (!trans_) Cache();
  const float t = eng::Engine::current().unscaledDeltaTime();
  bool arrived = false;
  const eng::Vector3 before = trans_->localPosition();
  eng::Vector3 after = Instant ? target : before + (target - before) * StepFraction(strength, t);
  // Within 0.1 units the content snaps to the target; a fractional step alone would only creep
  // closer.
  if ((after - target).sqrMagnitude() < 0.01f) {
    after = target;
    setEnabled(false);
    arrived = true;
  }
  trans_->setLocalPosition(after);
  const eng::Vector3 moved = after - before;
  if (panel_) {
    const eng::Vector2 co = panel_->clipOffset();
    panel_->setClipOffset({co.x - moved.x, co.y - moved.y});
  }
  if (RestrictWithinPanel && drag_) {
    drag_->RestrictWithinBounds(true);
    // The bounds have pushed the content back to where this step began, so it can get no further
    // and the spring must stop.
    if ((trans_->localPosition() - before).sqrMagnitude() < 0.01f) {
      setEnabled(false);
      arrived = true;
    }
  }
  if (drag_) drag_->UpdateScrollbars(false);
  if (arrived && onFinished) {
    current = this;
    // The callback may start this spring again, and Begin clears onFinished, so a copy is run.
    auto fn = onFinished;
    eng::Engine::Guard("SpringPanel.onFinished", this, fn);
    current = nullptr;
  }
}

void SpringPanel::InstallBeginHook() {
  eng::SpringPanel::beginHook = [](eng::GameObject* go, const eng::Vector3& pos, float strength) -> eng::SpringPanel* {
    return Begin(go, pos, strength, false, false);
  };
}
