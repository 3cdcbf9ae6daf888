#pragma once
// The engine UI's slider: a value between minValue and maxValue (whole numbers when asked),
// shown by stretching fillRect and placing handleRect; pressing or dragging it sets the value
// under the pointer. Every change calls onValueChanged with the new value.
#include "platform/ui/canvas/Selectable.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  UnityEvent<float> onValueChanged;

  float minValue() const { return min_; }
  void setMinValue(float v);
  float maxValue() const { return max_; }
  void setMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool on);
  float value() const;
  void setValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void setNormalizedValue(float v);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 protected:
  void OnEnable() override;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);

 private:
  float clampValue(float v) const;
  float min_ = 0, max_ = 1;
  bool whole_ = false;
  float value_ = 0;
};

}  // namespace eng
