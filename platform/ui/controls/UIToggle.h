#pragma once
// An on/off switch (a checkbox, or with a group number one of a set of radio buttons). A click
// flips it. Switching one of a group on switches the others of that group off; the group's
// last one on cannot be switched off by the player unless optionCanBeNone. onChange runs
// (with `current` naming the toggle) on every change.
#include <functional>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class UIWidget;

class UIToggle : public MonoBehaviour {
 public:
  UIToggle();

  static Ref<UIToggle> current;

  int group = 0;
  // Shown (alpha 1) while on, hidden while off.
  Ref<UIWidget> activeSprite;
  bool startsActive = false;
  bool instantTween = false;
  bool optionCanBeNone = false;
  EventList onChange;
  // Asked before a change; false refuses it.
  std::function<bool(bool)> validator;

  bool value() const { return started_ ? isActive_ : startsActive; }
  // The player's way of changing it: a grouped toggle that is on stays on unless its group
  // may be empty.
  void setValue(bool v);
  bool isColliderEnabled() const;
  // Sets the state (before the first frame only the starting state); with notify, onChange runs.
  void Set(bool state, bool notify = true);

  // Enabled toggles.
  static std::vector<UIToggle*> list();
  // The toggle of the group that is on, or null.
  static UIToggle* GetActiveToggle(int group);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnClick();

  bool isActive_ = true;
  bool started_ = false;
};

}  // namespace eng
