#pragma once
// A bar that shows a value in 0..1 by filling its foreground widget (a Filled sprite's fill
// amount, else the widget's draw region) and placing its thumb. numberOfSteps > 1 snaps the
// value to that many even steps. Changing the value calls onChange (with `current` naming the
// bar); the bar shows its value when it starts without calling them.
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class UIWidget;

class UIProgressBar : public MonoBehaviour {
 public:
  enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  static Ref<UIProgressBar> current;

  Ref<Transform> thumb;
  Ref<UIWidget> backgroundWidget;
  Ref<UIWidget> foregroundWidget;
  FillDirection fillDirection = FillDirection::LeftToRight;
  int numberOfSteps = 0;
  EventList onChange;
  // Called when the player lets go of the bar after changing it.
  UIDelegate<> onDragFinished;

  float value() const;
  void setValue(float v) { Set(v, true); }
  // Sets the raw value (clamped to 0..1); with notify, a change that shows calls onChange.
  void Set(float v, bool notify = true);
  float alpha() const;
  void setAlpha(float a);
  bool isHorizontal() const {
    return fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
  }
  bool isInverted() const {
    return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
  }

  // Brings the foreground and thumb in line with the value.
  virtual void ForceUpdate();
  // A place for bars that carry older settings to bring them up to date; this bar has none.
  virtual void Upgrade() {}
  // The derived bars' own start step (sliders hook up their drag handling here).
  virtual void OnStart() {}

  // The value at a point: screen pixels (through the UI camera) or this object's local space.
  float ScreenToValue(Vector2 screenPos) const;
  virtual float LocalToValue(Vector2 localPos) const;

 protected:
  void Start() override;
  void SetThumbPosition(const Vector3& worldPos);
  float rawValue_ = 1;
};

}  // namespace eng
