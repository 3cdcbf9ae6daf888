#pragma once
// Tints a target widget (its own object's by default) by state: normal, hovered, pressed or
// disabled, with a short colour tween.
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Color.h"

namespace eng {

class UIButtonColor : public MonoBehaviour {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  UIButtonColor();

  Ref<GameObject> tweenTarget;
  Color hover{225 / 255.0f, 200 / 255.0f, 150 / 255.0f, 1};
  Color pressed{183 / 255.0f, 163 / 255.0f, 123 / 255.0f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  float duration = 0.2f;
  // Light up when any drag passes over it, not only the touch that pressed it.
  bool dragHighlight = false;

  // The target's own colour, taken the first time it is needed.
  Color defaultColor();
  void setDefaultColor(const Color& c);
  void CacheDefaultColor();
  void ResetDefaultColor();

  State state() const { return state_; }
  void setState(State s) { SetState(s, false); }
  virtual void SetState(State s, bool instant);
  virtual bool isEnabled() const { return enabled(); }
  virtual void setIsEnabled(bool on) { setEnabled(on); }

 protected:
  void Start() override;
  void OnDisable() override;
  virtual void OnHover(bool isOver);
  virtual void OnPress(bool isPressed);
  virtual void OnDragOver();
  virtual void OnDragOut();
  void UpdateColor(bool instant);
  Color colorFor(State s);

  State state_ = State::Normal;
  Color defaultColor_ = Color::white();
  bool initDone_ = false;
};

}  // namespace eng
