#pragma once
// Plays the tweeners of a target object (and its children with includeChildren) when its own
// object gets the chosen notification (a click, hover, press...), forward, in reverse or
// toggled; onFinished runs once all of them have finished, and the target can be switched off
// after a forward or reverse run.
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/input/UIDelegate.h"
#include "platform/ui/tweens/UITweener.h"

namespace eng {

class UIPlayTween : public MonoBehaviour {
 public:
  enum class Trigger {
    OnClick, OnHover, OnPress, OnHoverTrue, OnHoverFalse, OnPressTrue, OnPressFalse, OnActivate,
    OnActivateTrue, OnActivateFalse, OnDoubleClick, OnSelect, OnSelectTrue, OnSelectFalse
  };
  enum class EnableCondition { DoNothing, EnableThenPlay, IgnoreDisabledState };
  enum class DisableCondition { DisableAfterReverse = -1, DoNotDisable = 0, DisableAfterForward = 1 };

  UIPlayTween();

  static Ref<UIPlayTween> current;

  Ref<GameObject> tweenTarget;  // this object when unset
  int tweenGroup = 0;
  Trigger trigger = Trigger::OnClick;
  UITweener::Direction playDirection = UITweener::Direction::Forward;
  bool resetOnPlay = false;
  bool resetIfDisabled = false;
  EnableCondition ifDisabledOnPlay = EnableCondition::DoNothing;
  DisableCondition disableWhenFinished = DisableCondition::DoNotDisable;
  bool includeChildren = false;
  EventList onFinished;

  // Plays the target's tweeners; `forward` is flipped when playDirection is Reverse.
  virtual void Play(bool forward);

 protected:
  void OnEnable() override;
  virtual void OnHover(bool isOver);
  virtual void OnPress(bool isPressed);
  virtual void OnClick();
  virtual void OnDoubleClick();
  virtual void OnSelect(bool isSelected);
  virtual void OnTweenFinished();

  int active_ = 0;
  bool started_ = false;
  bool lastForward_ = true;
  std::vector<std::pair<Ref<UITweener>, int>> listeners_;
};

}  // namespace eng
