#pragma once
// The game's panel spring: the toolkit's spring with an instant mode and an optional pull of
// the content back inside the scroll view's bounds after each step. Every toolkit spring
// start (SpringPanel::Begin of the toolkit, as the scroll view uses it) comes here.
#include "platform/ui/scroll/SpringPanel.h"

class SpringPanel : public eng::SpringPanel {
 public:
  bool RestrictWithinPanel = false;
  bool Instant = false;

  // The spring on `go` (added when there is none) started towards `pos` with its finished
  // callback cleared; with `instant` it has already arrived when this returns.
  static SpringPanel* Begin(eng::GameObject* go, const eng::Vector3& pos, float strength, bool restrictToPanel,
                            bool instant);

  void AdvanceTowardsPosition() override;

  // Share of the remaining way a spring of `strength` covers in `deltaTime` seconds: stepped
  // once per whole millisecond (at most a second's worth) by strength / 1000.
  static float StepFraction(float strength, float deltaTime);

  // Makes the toolkit's Begin start this spring type (done once at start-up).
  static void InstallBeginHook();
};
