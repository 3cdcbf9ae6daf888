/*
 * Turns named UI notifications, registered in the constructor, into runs of a group of tweens.
 * Each handler checks the trigger and calls Play, which picks the matching tweens, hooks a
 * listener on each and starts them. The listeners count active_ down through OnTweenFinished, and
 * the last one ends the run.
 */
#include "platform/ui/tweens/UIPlayTween.h"

namespace eng {

Ref<UIPlayTween> UIPlayTween::current;

UIPlayTween::UIPlayTween() {
  RegisterMethod("OnHover", Method([this](const std::any& a) { OnHover(UIArg<bool>(a)); }));
  RegisterMethod("OnPress", Method([this](const std::any& a) { OnPress(UIArg<bool>(a)); }));
  RegisterMethod("OnSelect", Method([this](const std::any& a) { OnSelect(UIArg<bool>(a)); }));
  RegisterMethod("OnClick", [this] { OnClick(); });
  RegisterMethod("OnDoubleClick", [this] { OnDoubleClick(); });
}

void UIPlayTween::OnEnable() {
  if (!started_) {
    started_ = true;
    return;  // the activation that makes the object is not a trigger
  }
  if (trigger == Trigger::OnActivate || trigger == Trigger::OnActivateTrue) Play(true);
}

void UIPlayTween::OnHover(bool isOver) {
  if (!enabled()) return;
  // The plain trigger reacts to both changes: entering plays forward and leaving plays backward.
  // OnHoverTrue and OnHoverFalse keep just one half, so OnHoverFalse calls Play(false). OnPress
  // and OnSelect follow the same scheme.
  if (trigger == Trigger::OnHover || (trigger == Trigger::OnHoverTrue && isOver) ||
      (trigger == Trigger::OnHoverFalse && !isOver))
    Play(isOver);
}

void UIPlayTween::OnPress(bool isPressed) {
  if (!enabled()) return;
  if (trigger == Trigger::OnPress || (trigger == Trigger::OnPressTrue && isPressed) ||
      (trigger == Trigger::OnPressFalse && !isPressed))
    Play(isPressed);
}

void UIPlayTween::OnClick() {
  if (enabled() && trigger == Trigger::OnClick) Play(true);
}

void UIPlayTween::OnDoubleClick() {
  if (enabled() && trigger == Trigger::OnDoubleClick) Play(true);
}

void UIPlayTween::OnSelect(bool isSelected) {
  if (!enabled()) return;
  if (trigger == Trigger::OnSelect || (trigger == Trigger::OnSelectTrue && isSelected) ||
      (trigger == Trigger::OnSelectFalse && !isSelected))
    Play(isSelected);
}

void UIPlayTween::Play(bool forward) {
  GameObject* go = tweenTarget ? tweenTarget.get() : gameObject();
  if (!go->activeInHierarchy()) {
    // IgnoreDisabledState also stops here when the target is inactive; it only lets inactive
    // children through the filter below.
    if (ifDisabledOnPlay != EnableCondition::EnableThenPlay) return;
    go->SetActive(true);
  }
  if (playDirection == UITweener::Direction::Reverse) forward = !forward;
  std::vector<UITweener*> all =
      includeChildren ? go->GetComponentsInChildren<UITweener>(true) : go->GetComponents<UITweener>();
  std::vector<UITweener*> tweens;
  for (UITweener* tw : all)
    if (tw->tweenGroup == tweenGroup &&
        (ifDisabledOnPlay == EnableCondition::IgnoreDisabledState || tw->gameObject()->activeInHierarchy()))
      tweens.push_back(tw);
  // A replay before the last run ended replaces its listeners.
  for (auto& [tw, id] : listeners_)
    if (tw) tw->onFinished.Remove(id);
  listeners_.clear();
  // Counted first: a tween may finish inside its Play.
  active_ = static_cast<int>(tweens.size());
  // Stored after the flip, so with playDirection Reverse a Play(true) counts as a reverse run when
  // disableWhenFinished is tested.
  lastForward_ = forward;
  Ref<UIPlayTween> self(this);
  for (UITweener* tw : tweens) {
    int id = tw->onFinished.Add([self] {
      if (self) self->OnTweenFinished();
    }, true);
    listeners_.emplace_back(tw, id);
    if (playDirection == UITweener::Direction::Toggle) {
      tw->Toggle();
    } else {
      if (resetOnPlay || (resetIfDisabled && !tw->enabled())) tw->ResetToBeginning();
      tw->Play(forward);
    }
  }
}

void UIPlayTween::OnTweenFinished() {
  // With three tweens the count goes 3, 2, 1, 0 and only the third call passes.
  if (active_ <= 0 || --active_ > 0) return;
  active_ = 0;
  GameObject* go = tweenTarget ? tweenTarget.get() : gameObject();
  if ((disableWhenFinished == DisableCondition::DisableAfterForward && lastForward_) ||
      (disableWhenFinished == DisableCondition::DisableAfterReverse && !lastForward_))
    go->SetActive(false);
  // Saved and restored so that another UIPlayTween finishing inside a listener does not leave
  // current pointing at itself. The target may already be switched off when listeners run.
  Ref<UIPlayTween> before = current;
  current = this;
  onFinished.Invoke();
  current = before;
}

}  // namespace eng
