/*
 * Keeps a raw value in 0..1, snaps it to steps on reading, and draws it through the foreground
 * widget and the thumb. Set is the way in: it clamps, stores, redraws with ForceUpdate and then
 * tells the listeners. In the other direction, ScreenToValue projects a screen point onto the
 * bar's plane and LocalToValue turns that point into a fraction of the widget's extent.
 */
#include "platform/ui/controls/UIProgressBar.h"

#include "platform/ui/widgets/UIBasicSprite.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

Ref<UIProgressBar> UIProgressBar::current;

float UIProgressBar::value() const {
  // With 5 steps the values are 0, 0.25, 0.5, 0.75 and 1: a raw 0.6 gives Round(2.4) / 4 = 0.5.
  // The raw value itself stays unsnapped.
  if (numberOfSteps > 1) return Mathf::Round(rawValue_ * (numberOfSteps - 1)) / (numberOfSteps - 1);
  return rawValue_;
}

void UIProgressBar::Set(float v, bool notify) {
  v = Mathf::Clamp01(v);
  if (rawValue_ == v) return;
  float before = value();
  rawValue_ = v;
  // Compares snapped values: with 5 steps, going from 0.6 to 0.55 stays at 0.5 and calls no
  // listener.
  if (notify && before != value()) {
    ForceUpdate();
    // While an onChange is running, a bar set from it still redraws but does not call its own
    // listeners, which stops bars that set each other from looping.
    if (!current) {
      current = this;
      onChange.Invoke();
      current.reset();
    }
  } else {
    ForceUpdate();
  }
}

float UIProgressBar::alpha() const {
  if (foregroundWidget) return foregroundWidget->alpha();
  if (backgroundWidget) return backgroundWidget->alpha();
  return 1;
}

void UIProgressBar::setAlpha(float a) {
  if (foregroundWidget) foregroundWidget->setAlpha(a);
  if (backgroundWidget) backgroundWidget->setAlpha(a);
  if (thumb)
    if (auto* w = thumb->gameObject()->GetComponent<UIWidget>()) w->setAlpha(a);
}

void UIProgressBar::Start() {
  Upgrade();
  if (backgroundWidget) {
    backgroundWidget->autoResizeBoxCollider = true;
    backgroundWidget->ResizeCollider();
  }
  // Runs after the collider is resized and before the first drawing, so a derived bar's setup is
  // already in effect when the value is shown.
  OnStart();
  ForceUpdate();
}

void UIProgressBar::ForceUpdate() {
  float v = value();
  if (UIWidget* fg = foregroundWidget.get()) {
    auto* sprite = dynamic_cast<UIBasicSprite*>(fg);
    if (sprite && sprite->type() == UIBasicSprite::Type::Filled) {
      // Only straight fills are turned to follow the bar; a sprite with another fill direction
      // keeps its own and just gets the amount.
      if (sprite->fillDirection() == UIBasicSprite::FillDirection::Horizontal ||
          sprite->fillDirection() == UIBasicSprite::FillDirection::Vertical) {
        sprite->setFillDirection(isHorizontal() ? UIBasicSprite::FillDirection::Horizontal
                                                : UIBasicSprite::FillDirection::Vertical);
        sprite->setInvert(isInverted());
      }
      sprite->setFillAmount(v);
    } else if (isHorizontal()) {
      // The region is left, bottom, right, top as fractions: 0.3 shows (0, 0, 0.3, 1), or (0.7, 0,
      // 1, 1) when inverted.
      fg->setDrawRegion(isInverted() ? Vector4(1 - v, 0, 1, 1) : Vector4(0, 0, v, 1));
    } else {
      fg->setDrawRegion(isInverted() ? Vector4(0, 1 - v, 1, 1) : Vector4(0, 0, 1, v));
    }
  }
  if (thumb && (foregroundWidget || backgroundWidget)) {
    UIWidget* w = foregroundWidget ? foregroundWidget.get() : backgroundWidget.get();
    auto c = w->worldCorners();
    Vector3 a, b;
    if (isHorizontal()) {
      // Corners run bottom-left, top-left, top-right, bottom-right, so a and b are the middles of
      // the left and right edges and the thumb travels between them.
      a = Vector3::Lerp(c[0], c[1], 0.5f);
      b = Vector3::Lerp(c[2], c[3], 0.5f);
    } else {
      a = Vector3::Lerp(c[0], c[3], 0.5f);
      b = Vector3::Lerp(c[1], c[2], 0.5f);
    }
    SetThumbPosition(Vector3::Lerp(a, b, isInverted() ? 1 - v : v));
  }
}

void UIProgressBar::SetThumbPosition(const Vector3& worldPos) {
  if (thumb) thumb->setPosition(worldPos);
}

float UIProgressBar::ScreenToValue(Vector2 screenPos) const {
  UICamera* cam = UICamera::currentCamera ? UICamera::currentCamera.get() : UICamera::mainCamera();
  if (!cam) return value();
  const Transform* t = transform();
  Vector3 origin, dir;
  cam->ScreenPointToRay(screenPos, origin, dir);
  // Intersects the pointer's ray with the plane through the bar. A ray nearly parallel to that
  // plane has no usable hit, so the current value is returned and the bar does not jump.
  Vector3 n = t->rotation() * Vector3::back();
  float denom = Vector3::Dot(dir, n);
  if (std::abs(denom) < 1e-6f) return value();
  float d = Vector3::Dot(t->position() - origin, n) / denom;
  return LocalToValue(Vector2(t->InverseTransformPoint(origin + dir * d)));
}

float UIProgressBar::LocalToValue(Vector2 localPos) const {
  UIWidget* w = foregroundWidget ? foregroundWidget.get() : backgroundWidget.get();
  if (!w) return value();
  auto c = w->worldCorners();
  // Brings the corners into the same local space as localPos, so a rotated or scaled bar measures
  // correctly.
  for (auto& v : c) v = transform()->InverseTransformPoint(v);
  float v;
  if (isHorizontal()) {
    float diff = c[2].x - c[0].x;
    v = diff != 0 ? (localPos.x - c[0].x) / diff : 0;
  } else {
    float diff = c[1].y - c[0].y;
    v = diff != 0 ? (localPos.y - c[0].y) / diff : 0;
  }
  // A point 20% from the left gives 0.2, or 0.8 on a right-to-left bar. A widget of zero extent
  // counts as 0 before inversion.
  v = Mathf::Clamp01(v);
  return isInverted() ? 1 - v : v;
}

}  // namespace eng
