/*
 * Holds a widget's size, pivot, depth, colour and draw region, and derives its corners, bounds and
 * hit rectangle from them on demand. A setter that finds its value unchanged returns early;
 * otherwise it stores the value and raises the changed flag. Size and pivot changes go through
 * dimensionsChanged, so the collider and the subclass hook see the new rectangle before the flag
 * goes up.
 */
#include "platform/ui/widgets/UIWidget.h"

#include "platform/ui/widgets/NGUIMath.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/input/UIBoxCollider.h"
#include "platform/ui/widgets/UIPanel.h"

namespace eng {

void UIWidget::Awake() {
  if (autoResizeBoxCollider) ResizeCollider();
}

void UIWidget::setColor(const Color& c) {
  if (color_ == c) return;
  color_ = c;
  MarkAsChanged();
}

void UIWidget::setAlpha(float a) {
  // Clamping before the comparison makes setting 1.5 on an opaque widget a no-op instead of a
  // change.
  a = Mathf::Clamp01(a);
  if (color_.a == a) return;
  color_.a = a;
  MarkAsChanged();
}

void UIWidget::setDepth(int d) {
  if (depth_ == d) return;
  depth_ = d;
  MarkAsChanged();
}

void UIWidget::setWidth(int w) { SetDimensions(w, height_); }
void UIWidget::setHeight(int h) { SetDimensions(width_, h); }

void UIWidget::SetDimensions(int w, int h) {
  // The minimum is applied before the comparison too: with the default of 2, asking for width 0 on
  // a widget already 2 wide changes nothing.
  w = Mathf::Max(w, minWidth());
  h = Mathf::Max(h, minHeight());
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  dimensionsChanged();
}

void UIWidget::setPivot(Pivot p) {
  if (p == pivot_) return;
  Vector3 before = worldCorners()[0];
  pivot_ = p;
  Vector3 after = worldCorners()[0];
  Transform* t = transform();
  // The shift is measured between world corners, so rotation and scale are already in it. Corner 0
  // is compared before and after, which is why pivot_ must change between the two reads.
  t->setPosition(t->position() + (before - after));
  dimensionsChanged();
}

void UIWidget::setRawPivot(Pivot p) {
  if (p == pivot_) return;
  pivot_ = p;
  dimensionsChanged();
}

Vector2 UIWidget::pivotOffset() const { return NGUIMath::GetPivotOffset(pivot_); }

void UIWidget::setDrawRegion(const Vector4& r) {
  if (drawRegion_ == r) return;
  drawRegion_ = r;
  MarkAsChanged();
}

void UIWidget::dimensionsChanged() {
  if (autoResizeBoxCollider) ResizeCollider();
  OnDimensionsChanged();
  MarkAsChanged();
}

Vector4 UIWidget::drawingDimensions() const {
  Vector2 po = pivotOffset();
  float x0 = -po.x * width_, y0 = -po.y * height_;
  float x1 = x0 + width_, y1 = y0 + height_;
  // With x0 = -50 and x1 = 50, a region running from 0.25 to 1 draws from -25 to 50.
  return {Mathf::Lerp(x0, x1, drawRegion_.x), Mathf::Lerp(y0, y1, drawRegion_.y),
          Mathf::Lerp(x0, x1, drawRegion_.z), Mathf::Lerp(y0, y1, drawRegion_.w)};
}

UIRect::Corners UIWidget::localCorners() const {
  Vector2 po = pivotOffset();
  float x0 = -po.x * width_, y0 = -po.y * height_;
  float x1 = x0 + width_, y1 = y0 + height_;
  // The order is bottom left, top left, top right, bottom right. ResizeCollider relies on 0 and 2
  // being opposite corners.
  return {Vector3(x0, y0, 0), Vector3(x0, y1, 0), Vector3(x1, y1, 0), Vector3(x1, y0, 0)};
}

UIRect::Corners UIWidget::worldCorners() const {
  Corners c = localCorners();
  const Transform* t = transform();
  for (auto& v : c) v = t->TransformPoint(v);
  return c;
}

Bounds UIWidget::CalculateBounds(const Transform* relativeParent) const {
  Corners c = relativeParent ? worldCorners() : localCorners();
  if (relativeParent)
    for (auto& v : c) v = relativeParent->InverseTransformPoint(v);
  // Starting from a zero-size box on the first corner keeps the origin out of the result.
  Bounds b(c[0], Vector3::zero());
  for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
  return b;
}

UIPanel* UIWidget::panel() const { return NGUITools::FindInParents<UIPanel>(gameObject()); }

int UIWidget::raycastDepth() const {
  const UIPanel* p = panel();
  // Panel depth 2 with widget depth 5 gives 2005. Panels stay apart as long as widget depths span
  // less than 1000.
  return p ? p->depth() * 1000 + depth_ : depth_;
}

bool UIWidget::isVisible() const {
  if (!isActiveAndEnabled() || finalAlpha() < 0.001f) return false;
  const UIPanel* p = panel();
  return !p || p->IsVisible(this);
}

void UIWidget::ResizeCollider() {
  if (!gameObject()) return;
  if (auto* box = gameObject()->GetComponent<UIBoxCollider>()) {
    Corners c = localCorners();
    box->center = Vector3::Lerp(c[0], c[2], 0.5f);
    box->size = c[2] - c[0];
  }
}

void UIWidget::MakePixelPerfect() {
  Transform* t = transform();
  Vector3 p = t->localPosition();
  p.x = Mathf::Round(p.x);
  p.y = Mathf::Round(p.y);
  t->setLocalPosition(p);
}

void UIWidget::MarkAsChanged() { changed_ = true; }

}  // namespace eng
