/*
 * Adds sprite swapping and a guarded click to the colour states of the base class. State changes
 * come in through SetState, which lets the base tint first and then picks the sprite for the
 * state. The normal sprite's name is read from the target once and must be taken before the first
 * swap.
 */
#include "platform/ui/controls/UIButton.h"

#include "platform/ui/input/UIBoxCollider.h"
#include "platform/ui/widgets/UISprite.h"

namespace eng {

Ref<UIButton> UIButton::current;

UIButton::UIButton() { RegisterMethod("OnClick", [this] { OnClick(); }); }

bool UIButton::isEnabled() const {
  if (!enabled()) return false;
  auto* box = gameObject() ? gameObject()->GetComponent<UIBoxCollider>() : nullptr;
  return box && box->enabled();
}

void UIButton::setIsEnabled(bool on) {
  if (isEnabled() == on) return;
  // With a collider, only the collider is switched and the component stays enabled, so the
  // disabled look is set explicitly.
  if (auto* box = gameObject()->GetComponent<UIBoxCollider>()) {
    box->setEnabled(on);
    SetState(on ? State::Normal : State::Disabled, false);
  } else {
    setEnabled(on);
  }
}

const std::string& UIButton::normalSprite() {
  if (!normalTaken_) {
    normalTaken_ = true;
    GameObject* t = tweenTarget ? tweenTarget.get() : gameObject();
    if (auto* s = t->GetComponent<UISprite>()) normalSprite_ = s->spriteName();
  }
  return normalSprite_;
}

void UIButton::setNormalSprite(const std::string& name) {
  // Marks the name as taken; otherwise a later first read would overwrite the one set here.
  normalSprite();
  normalSprite_ = name;
  if (state_ == State::Normal) {
    GameObject* t = tweenTarget ? tweenTarget.get() : gameObject();
    if (auto* s = t->GetComponent<UISprite>()) s->setSpriteName(name);
  }
}

void UIButton::SetState(State s, bool instant) {
  normalSprite();
  UIButtonColor::SetState(s, instant);
  GameObject* t = tweenTarget ? tweenTarget.get() : gameObject();
  auto* sprite = t ? t->GetComponent<UISprite>() : nullptr;
  if (!sprite) return;
  // A state without a sprite of its own falls back to the normal one.
  const std::string* name = &normalSprite_;
  if (s == State::Hover && !hoverSprite.empty()) name = &hoverSprite;
  else if (s == State::Pressed && !pressedSprite.empty()) name = &pressedSprite;
  else if (s == State::Disabled && !disabledSprite.empty()) name = &disabledSprite;
  if (!name->empty()) sprite->setSpriteName(*name);
}

void UIButton::OnClick() {
  // `current` is shared by all buttons, so a click raised from inside an onClick listener is
  // ignored.
  if (current || !isEnabled()) return;
  current = this;
  onClick.Invoke();
  current.reset();
}

}  // namespace eng
