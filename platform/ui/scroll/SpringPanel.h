#pragma once
// Springs a panel (and so its scroll view's content) to a target local position. While the
// panel moves, its clip offset moves back by the same amount, so the clip region stays where
// it is on screen and the content slides through it. Enabled, it takes one step per frame on
// real time (AdvanceTowardsPosition) and switches itself off on arrival, then calls onFinished
// with `current` naming it.
//
// A game may derive its own spring from this one and install its own start in `beginHook`:
// Begin (and so every scroll view that springs its content back) then goes through it.
#include <functional>

#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"

namespace eng {

class UIPanel;
class UIScrollView;

class SpringPanel : public MonoBehaviour {
 public:
  static Ref<SpringPanel> current;
  static std::function<SpringPanel*(GameObject* go, const Vector3& pos, float strength)> beginHook;

  Vector3 target;
  float strength = 10;
  std::function<void()> onFinished;

  // The spring on `go` (added when there is none) started towards `pos`, its finished
  // callback cleared.
  static SpringPanel* Begin(GameObject* go, const Vector3& pos, float strength);

  // One step of the spring.
  virtual void AdvanceTowardsPosition();

  UIPanel* panel() const { return panel_.get(); }
  UIScrollView* scrollView() const { return drag_.get(); }

 protected:
  void Start() override { Cache(); }
  void Update() override { AdvanceTowardsPosition(); }
  // Takes the panel, transform and scroll view of this object.
  void Cache();

  Ref<UIPanel> panel_;
  Ref<Transform> trans_;
  Ref<UIScrollView> drag_;
};

}  // namespace eng
