/*
 * Keeps a value within its limits and mirrors it in the anchors of the fill and handle rectangles.
 * Pointer input becomes a fraction of the drag area in UpdateDrag and goes through
 * setNormalizedValue to Set, the one place that stores the value and notifies. Set does nothing
 * when the value is unchanged, so callers that alter the range refresh the visuals themselves.
 */
#include "platform/ui/canvas/Slider.h"

#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/RectTransform.h"

namespace eng {

float Slider::clampValue(float v) const {
  // Ordering the limits first lets a slider with min above max still clamp properly.
  v = Mathf::Clamp(v, Mathf::Min(min_, max_), Mathf::Max(min_, max_));
  return whole_ ? Mathf::Round(v) : v;
}

float Slider::value() const { return whole_ ? Mathf::Round(value_) : value_; }

void Slider::setMinValue(float v) {
  min_ = v;
  Set(value_, true);
  // Needed even if the value stayed the same: at value 5, raising the maximum from 10 to 20 moves
  // the handle from 0.5 to 0.25.
  UpdateVisuals();
}

void Slider::setMaxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::setWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(min_, max_)) return 0;
  return Mathf::InverseLerp(min_, max_, value());
}

void Slider::setNormalizedValue(float v) { setValue(Mathf::Lerp(min_, max_, v)); }

void Slider::Set(float v, bool notify) {
  float nv = clampValue(v);
  if (value_ == nv) return;
  value_ = nv;
  // Drawn before notifying, so listeners find the anchors up to date.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(nv);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the stored value into range without an event.
  Set(value_, false);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float n = normalizedValue();
  if (fillRect) {
    Vector2 mn = Vector2::zero(), mx = Vector2::one();
    // With n at 0.3 a reversed fill covers 0.7..1 and the handle sits at 0.7.
    if (reverse)
      mn[axis] = 1 - n;
    else
      mx[axis] = n;
    fillRect->setAnchorMin(mn);
    fillRect->setAnchorMax(mx);
  }
  if (handleRect) {
    Vector2 mn = Vector2::zero(), mx = Vector2::one();
    mn[axis] = mx[axis] = reverse ? 1 - n : n;
    handleRect->setAnchorMin(mn);
    handleRect->setAnchorMax(mx);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* area = nullptr;
  if (handleRect && handleRect->parent()) area = dynamic_cast<RectTransform*>(handleRect->parent());
  if (!area && fillRect && fillRect->parent()) area = dynamic_cast<RectTransform*>(fillRect->parent());
  if (!area) area = dynamic_cast<RectTransform*>(transform());
  if (!area) return;
  const Canvas* c = nullptr;
  for (const Transform* t = transform(); t && !c; t = t->parent()) c = t->gameObject()->GetComponent<Canvas>();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, c ? c->eventCamera() : nullptr, local))
    return;
  Rect r = area->rect();
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  // Local coordinates start at the pivot, so the edge is subtracted: in a 200 wide area with a
  // centred pivot, x = 50 gives (50 + 100) / 200 = 0.75.
  float t = Mathf::Clamp01((local[axis] - (axis == 0 ? r.xMin() : r.yMin())) / size);
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  setNormalizedValue(reverse ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!IsActive() || !IsInteractable()) return;
  Selectable::OnPointerDown(e);
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsActive() || !IsInteractable()) return;
  UpdateDrag(e);
}

}  // namespace eng
