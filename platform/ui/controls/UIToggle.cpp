/*
 * Holds an on/off state, fades a sprite with it and keeps groups exclusive. Enabled toggles sit in
 * a shared registry, which Set searches to switch off the rest of a group. Clicks pass through
 * setValue, which applies the group rule, and then Set, which changes the state. Until Start has
 * run, startsActive is the value that counts.
 */
#include "platform/ui/controls/UIToggle.h"

#include <algorithm>

#include "platform/ui/tweens/TweenAlpha.h"
#include "platform/ui/input/UIBoxCollider.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

Ref<UIToggle> UIToggle::current;

namespace {

std::vector<Ref<UIToggle>>& registry() {
  static std::vector<Ref<UIToggle>> r;
  return r;
}

void purge() { std::erase_if(registry(), [](const Ref<UIToggle>& t) { return !t; }); }

}  // namespace

UIToggle::UIToggle() { RegisterMethod("OnClick", [this] { OnClick(); }); }

std::vector<UIToggle*> UIToggle::list() {
  // Destroyed toggles leave empty references behind, so they are dropped before raw pointers are
  // handed out.
  purge();
  std::vector<UIToggle*> out;
  for (auto& t : registry()) out.push_back(t.get());
  return out;
}

UIToggle* UIToggle::GetActiveToggle(int group) {
  // isActive_ is true by default, so a toggle that has not started must not count as the one that
  // is on.
  for (UIToggle* t : list())
    if (t->group == group && t->isActive_ && t->started_) return t;
  return nullptr;
}

void UIToggle::OnEnable() {
  purge();
  registry().emplace_back(this);
}

void UIToggle::OnDisable() {
  std::erase_if(registry(), [this](const Ref<UIToggle>& t) { return !t || t.get() == this; });
}

void UIToggle::Start() {
  if (started_) return;
  // Comes before the call to Set, which otherwise would take its branch for toggles not yet
  // started.
  started_ = true;
  // Shown as it starts, without telling the listeners.
  isActive_ = !startsActive;
  // The state was just made the opposite of the wanted one so that Set sees a change, and the
  // tween is made instant for this one call so the toggle does not fade in.
  bool instant = instantTween;
  instantTween = true;
  Set(startsActive, false);
  instantTween = instant;
}

bool UIToggle::isColliderEnabled() const {
  auto* box = gameObject()->GetComponent<UIBoxCollider>();
  return box && box->enabled();
}

void UIToggle::setValue(bool v) {
  if (!started_)
    startsActive = v;
  else if (group == 0 || v || optionCanBeNone)
    Set(v, true);
}

void UIToggle::OnClick() {
  if (isActiveAndEnabled() && isColliderEnabled() && UICamera::currentTouchID != -2) setValue(!value());
}

void UIToggle::Set(bool state, bool notify) {
  // A refusal leaves the state, the sprite and the rest of the group untouched.
  if (validator && !validator(state)) return;
  if (!started_) {
    isActive_ = state;
    startsActive = state;
    if (activeSprite) activeSprite->setAlpha(state ? 1.0f : 0.0f);
    return;
  }
  if (isActive_ == state) return;
  // The others go off, and report it, before this one goes on. Their calls pass false, so they do
  // not enter this branch again.
  if (group != 0 && state) {
    for (UIToggle* other : list())
      if (other != this && other->group == group) other->Set(false, notify);
  }
  isActive_ = state;
  if (activeSprite) {
    // A toggle that is not active and enabled takes its new look at once instead of fading.
    if (instantTween || !isActiveAndEnabled()) {
      activeSprite->setAlpha(state ? 1.0f : 0.0f);
    } else {
      TweenAlpha::Begin(activeSprite->gameObject(), 0.15f, state ? 1.0f : 0.0f);
    }
  }
  // A toggle changed from inside another's onChange takes its new state silently.
  if (notify && !current) {
    Ref<UIToggle> before = current;
    current = this;
    onChange.Invoke();
    current = before;
  }
}

}  // namespace eng
