/*
 * Turns hover, press and drag events, registered by name in the constructor, into a state and
 * tweens the target's colour to match. SetState stores the state and UpdateColor starts the tween.
 * The target's own colour has to be read before the first tint, so the paths that change the state
 * or the default colour call CacheDefaultColor first.
 */
#include "platform/ui/controls/UIButtonColor.h"

#include "platform/ui/canvas/Graphic.h"
#include "platform/ui/tweens/TweenColor.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

UIButtonColor::UIButtonColor() {
  RegisterMethod("OnHover", Method([this](const std::any& a) { OnHover(UIArg<bool>(a)); }));
  RegisterMethod("OnPress", Method([this](const std::any& a) { OnPress(UIArg<bool>(a)); }));
  RegisterMethod("OnDragOver", [this] { OnDragOver(); });
  RegisterMethod("OnDragOut", [this] { OnDragOut(); });
  RegisterMethod("CacheDefaultColor", [this] { CacheDefaultColor(); });
}

void UIButtonColor::CacheDefaultColor() {
  if (initDone_) return;
  initDone_ = true;
  // Without a target the button tints its own object, and the choice is stored for the later steps
  // that use tweenTarget.
  if (!tweenTarget) tweenTarget = gameObject();
  GameObject* t = tweenTarget.get();
  if (auto* w = t->GetComponent<UIWidget>())
    defaultColor_ = w->color();
  else if (auto* g = t->GetComponent<Graphic>())
    defaultColor_ = g->color();
}

Color UIButtonColor::defaultColor() {
  CacheDefaultColor();
  return defaultColor_;
}

void UIButtonColor::setDefaultColor(const Color& c) {
  CacheDefaultColor();
  defaultColor_ = c;
  // In another state the new colour waits until the button returns to normal.
  if (state_ == State::Normal) UpdateColor(true);
}

void UIButtonColor::ResetDefaultColor() {
  CacheDefaultColor();
  if (tweenTarget)
    if (auto* tc = tweenTarget->GetComponent<TweenColor>()) tc->setEnabled(false);
  // Assigned directly because SetState returns early when the state is already Normal, which would
  // leave a half-finished tint on the target.
  state_ = State::Normal;
  UpdateColor(true);
}

void UIButtonColor::Start() {
  CacheDefaultColor();
  // Instant, so a button that starts disabled does not fade from its normal colour.
  if (!isEnabled()) SetState(State::Disabled, true);
}

void UIButtonColor::OnDisable() {
  if (initDone_ && tweenTarget) {
    // Back to the normal look so the button does not stay lit while it is away.
    state_ = State::Normal;
    // The running tween is set to its end and stopped here; going through SetState would begin a
    // new one.
    if (auto* tc = tweenTarget->GetComponent<TweenColor>()) {
      tc->setValue(defaultColor_);
      tc->setEnabled(false);
    }
  }
}

Color UIButtonColor::colorFor(State s) {
  switch (s) {
    case State::Hover: return hover;
    case State::Pressed: return pressed;
    case State::Disabled: return disabledColor;
    case State::Normal: break;
  }
  return defaultColor();
}

void UIButtonColor::SetState(State s, bool instant) {
  CacheDefaultColor();
  // A repeated event for the same state does not restart the tween.
  if (state_ == s) return;
  state_ = s;
  UpdateColor(instant);
}

void UIButtonColor::UpdateColor(bool instant) {
  if (!tweenTarget) return;
  Color c = colorFor(state_);
  // Begin is called even for an instant change, because the colour is written through the tween,
  // which is then switched off so it cannot go on animating.
  TweenColor* tc = TweenColor::Begin(tweenTarget.get(), duration, c);
  if (instant || duration <= 0) {
    tc->setValue(c);
    tc->setEnabled(false);
  }
}

void UIButtonColor::OnHover(bool isOver) {
  if (!isEnabled()) return;
  SetState(isOver ? State::Hover : State::Normal, false);
}

void UIButtonColor::OnPress(bool isPressed) {
  if (!isEnabled() || !UICamera::currentTouch) return;
  // On release, only a mouse still over the button returns to the hover look; a finger that lifts
  // leaves nothing hovering, so it goes to normal.
  if (isPressed) {
    SetState(State::Pressed, false);
  } else if (UICamera::currentTouch->current.get() == gameObject() &&
             UICamera::currentScheme == UICamera::ControlScheme::Mouse) {
    SetState(State::Hover, false);
  } else {
    SetState(State::Normal, false);
  }
}

void UIButtonColor::OnDragOver() {
  if (!isEnabled() || !UICamera::currentTouch) return;
  // Without dragHighlight, only the touch that began on this button lights it again when dragged
  // back.
  if (dragHighlight || UICamera::currentTouch->pressed.get() == gameObject()) SetState(State::Pressed, false);
}

void UIButtonColor::OnDragOut() {
  if (!isEnabled() || !UICamera::currentTouch) return;
  if (dragHighlight || UICamera::currentTouch->pressed.get() == gameObject()) SetState(State::Normal, false);
}

}  // namespace eng
