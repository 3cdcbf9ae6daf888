/*
 * Draws the slider's value as a handle covering size_ of the bar, and turns a pointer position
 * back into a value. Both ways share one mapping: the handle starts at value * (1 - size_), so its
 * far edge meets the bar's end at value 1.
 */
#include "platform/ui/scroll/UIScrollBar.h"

#include "platform/ui/widgets/UIWidget.h"

namespace eng {

void UIScrollBar::setBarSize(float s) {
  s = Mathf::Clamp01(s);
  if (s == size_) return;
  size_ = s;
  ForceUpdate();
}

void UIScrollBar::ForceUpdate() {
  float v = value();
  if (UIWidget* fg = foregroundWidget.get()) {
    float start = v * (1 - size_);
    float end = start + size_;
    if (isInverted()) {
      // Mirrored about the middle: value 0.2 with size 0.2 covers 0.16 to 0.36, and 0.64 to 0.84
      // when inverted.
      start = 1 - end;
      end = start + size_;
    }
    fg->setDrawRegion(isHorizontal() ? Vector4(start, 0, end, 1) : Vector4(0, start, 1, end));
  }
  if (thumb && backgroundWidget) {
    auto c = backgroundWidget->worldCorners();
    Vector3 a = isHorizontal() ? Vector3::Lerp(c[0], c[1], 0.5f) : Vector3::Lerp(c[0], c[3], 0.5f);
    Vector3 b = isHorizontal() ? Vector3::Lerp(c[2], c[3], 0.5f) : Vector3::Lerp(c[1], c[2], 0.5f);
    float centre = v * (1 - size_) + size_ * 0.5f;
    SetThumbPosition(Vector3::Lerp(a, b, isInverted() ? 1 - centre : centre));
  }
}

float UIScrollBar::LocalToValue(Vector2 localPos) const {
  UIWidget* w = backgroundWidget ? backgroundWidget.get() : foregroundWidget.get();
  // A handle filling the bar has no travel, and 1 - size_ would divide by zero below.
  if (!w || size_ >= 1) return value();
  auto c = w->worldCorners();
  for (auto& p : c) p = transform()->InverseTransformPoint(p);
  float lo = isHorizontal() ? c[0].x : c[0].y;
  float hi = isHorizontal() ? c[2].x : c[1].y;
  float len = hi - lo;
  if (len == 0) return value();
  float along = ((isHorizontal() ? localPos.x : localPos.y) - lo) / len;
  float v = Mathf::Clamp01((along - size_ * 0.5f) / (1 - size_));
  return isInverted() ? 1 - v : v;
}

}  // namespace eng
