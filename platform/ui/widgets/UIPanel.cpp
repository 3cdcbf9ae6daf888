/*
 * Works out the region a panel clips or constrains to, and uses it to test visibility and to pull
 * content back inside. finalClipRegion is the common source: the corner, visibility and constrain
 * methods take its centre and go half the size to each side. ConstrainTargetToBounds gets the
 * needed move from CalculateConstrainOffset and applies it at once or through a spring. The region
 * is computed anew on each call, so a changed clipping mode or base region counts immediately.
 */
#include "platform/ui/widgets/UIPanel.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/widgets/NGUIMath.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/scroll/SpringPosition.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UIRoot.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

void UIPanel::setAlpha(float a) {
  a = Mathf::Clamp01(a);
  if (alpha_ == a) return;
  alpha_ = a;
  MarkAsChanged();
}

void UIPanel::setDepth(int d) {
  if (depth_ == d) return;
  depth_ = d;
  MarkAsChanged();
}

void UIPanel::setClipOffset(Vector2 offset) {
  // An unchanged offset calls nobody. A new one is stored before the callbacks run, so they read
  // the moved region.
  if (clipOffset_.x == offset.x && clipOffset_.y == offset.y) return;
  clipOffset_ = offset;
  onClipMove.Invoke(this);
}

Vector2 UIPanel::GetViewSize() const {
  if (hasRegion()) return {baseClipRegion.z, baseClipRegion.w};
  float adjust = UIRoot::GetPixelSizeAdjustment(gameObject());
  return {Screen::width * adjust, Screen::height * adjust};
}

Vector4 UIPanel::finalClipRegion() const {
  if (hasRegion())
    return {baseClipRegion.x + clipOffset_.x, baseClipRegion.y + clipOffset_.y, baseClipRegion.z, baseClipRegion.w};
  Vector2 size = GetViewSize();
  // Without a region baseClipRegion is ignored, and the view is centred on the clip offset alone.
  return {clipOffset_.x, clipOffset_.y, size.x, size.y};
}

UIRect::Corners UIPanel::localCorners() const {
  Vector4 cr = finalClipRegion();
  // A region centred at (10, 0) and 200 by 100 in size runs from x -90 to 110 and from y -50 to
  // 50.
  float x0 = cr.x - 0.5f * cr.z, y0 = cr.y - 0.5f * cr.w;
  float x1 = x0 + cr.z, y1 = y0 + cr.w;
  return {Vector3(x0, y0, 0), Vector3(x0, y1, 0), Vector3(x1, y1, 0), Vector3(x1, y0, 0)};
}

UIRect::Corners UIPanel::worldCorners() const {
  const Transform* t = transform();
  if (!hasRegion()) {
    if (UICamera* cam = UICamera::FindCameraForLayer(gameObject()->layer())) {
      // The panel's distance along the camera's view direction, so that the screen corners land at
      // the panel's depth. With no camera found, the local corners below are used instead.
      float dist = Vector3::Dot(t->position() - cam->transform()->position(), cam->transform()->forward());
      return {cam->ScreenToWorldPoint({0, 0, dist}),
              cam->ScreenToWorldPoint({0, static_cast<float>(Screen::height), dist}),
              cam->ScreenToWorldPoint({static_cast<float>(Screen::width), static_cast<float>(Screen::height), dist}),
              cam->ScreenToWorldPoint({static_cast<float>(Screen::width), 0, dist})};
    }
  }
  Corners c = localCorners();
  for (auto& v : c) v = t->TransformPoint(v);
  return c;
}

bool UIPanel::IsVisible(const Vector3& worldPos) const {
  // Only the panel's own alpha counts here, not that of the rectangles above it.
  if (alpha_ < 0.001f) return false;
  if (!hasClipping()) return true;
  Vector3 p = transform()->InverseTransformPoint(worldPos);
  Vector4 cr = finalClipRegion();
  return p.x >= cr.x - 0.5f * cr.z && p.x <= cr.x + 0.5f * cr.z && p.y >= cr.y - 0.5f * cr.w &&
         p.y <= cr.y + 0.5f * cr.w;
}

bool UIPanel::IsVisible(const UIWidget* w) const {
  if (!w) return false;
  if (alpha_ < 0.001f) return false;
  if (!hasClipping()) return true;
  // Visible when its rectangle overlaps the region.
  Corners wc = w->worldCorners();
  // Starts inside out, so the first corner sets both ends. The result is an upright box in panel
  // space, so a rotated widget may count as visible when only its box reaches the region. Touching
  // edges count as overlap.
  Vector2 mn{Mathf::Infinity, Mathf::Infinity}, mx{Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  for (auto& c : wc) {
    Vector3 p = transform()->InverseTransformPoint(c);
    mn = Vector2::Min(mn, Vector2(p));
    mx = Vector2::Max(mx, Vector2(p));
  }
  Vector4 cr = finalClipRegion();
  return mx.x >= cr.x - 0.5f * cr.z && mn.x <= cr.x + 0.5f * cr.z && mx.y >= cr.y - 0.5f * cr.w &&
         mn.y <= cr.y + 0.5f * cr.w;
}

Vector3 UIPanel::CalculateConstrainOffset(Vector2 min, Vector2 max) const {
  Vector4 cr = finalClipRegion();
  Vector2 minArea{cr.x - 0.5f * cr.z, cr.y - 0.5f * cr.w};
  Vector2 maxArea{cr.x + 0.5f * cr.z, cr.y + 0.5f * cr.w};
  // Softness comes off both sides: a region 200 wide with softness 20 leaves 160 for content.
  if (clipping == Clipping::SoftClip) {
    minArea += clipSoftness;
    maxArea -= clipSoftness;
  }
  Vector2 off = NGUIMath::ConstrainRect(min, max, minArea, maxArea);
  return {off.x, off.y, 0};
}

bool UIPanel::ConstrainTargetToBounds(Transform* target, Bounds& targetBounds, bool immediate) {
  if (!target) return false;
  Vector3 offset = CalculateConstrainOffset(Vector2(targetBounds.min()), Vector2(targetBounds.max()));
  if (offset.sqrMagnitude() <= 0) return false;
  if (immediate) {
    // The offset is in panel space but is added to a local position; the two agree when the
    // target's parent has the panel's rotation and scale.
    target->setLocalPosition(target->localPosition() + offset);
    // Keeps the caller's box in step with the moved target. The spring branch leaves the box as it
    // was.
    targetBounds.center += offset;
    // A spring still running would pull the target away from the place just set.
    if (auto* sp = target->gameObject()->GetComponent<SpringPosition>()) sp->setEnabled(false);
  } else {
    SpringPosition* sp = SpringPosition::Begin(target->gameObject(), target->localPosition() + offset, 13);
    // The goal was computed from localPosition, so the spring must work in local space as well.
    sp->ignoreTimeScale = true;
    sp->worldSpace = false;
  }
  return true;
}

bool UIPanel::ConstrainTargetToBounds(Transform* target, bool immediate) {
  if (!target) return false;
  // The box is a local copy here, so its updated position is dropped.
  Bounds b = NGUIMath::CalculateRelativeWidgetBounds(transform(), target);
  return ConstrainTargetToBounds(target, b, immediate);
}

std::vector<UIWidget*> UIPanel::widgets() const {
  std::vector<UIWidget*> out;
  for (UIWidget* w : gameObject()->GetComponentsInChildren<UIWidget>(true))
    if (w->panel() == this) out.push_back(w);
  return out;
}

UIPanel* UIPanel::Find(Transform* t) { return t ? NGUITools::FindInParents<UIPanel>(t->gameObject()) : nullptr; }

std::vector<UIPanel*> UIPanel::list() {
  auto panels = Engine::current().FindObjectsOfType<UIPanel>();
  // A stable sort keeps panels of equal depth in the order they were found.
  std::stable_sort(panels.begin(), panels.end(), [](UIPanel* a, UIPanel* b) { return a->depth() < b->depth(); });
  return panels;
}

}  // namespace eng
