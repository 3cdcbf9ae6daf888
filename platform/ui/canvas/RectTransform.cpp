/*
 * Derives rectangles from anchors, pivot and size delta, and maps screen points onto them. Only
 * the local position is stored by the base transform; the anchored position and the offsets are
 * computed from it and the parent's rectangle at each call. Because of that, the setters for
 * anchors, pivot and size go through reshape, which puts the anchored positions back afterwards.
 * The utility functions cast a ray onto the rectangle's plane and compare the hit in local space.
 */
#include "platform/ui/canvas/RectTransform.h"

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/input/UICamera.h"

namespace eng {

// A parent that is not a RectTransform, or no parent, yields a default Rect, so anchors then have
// no area to refer to.
Rect RectTransform::parentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return {};
}

Vector2 RectTransform::anchorReference(const Rect& pr) const {
  Vector2 lo{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
  Vector2 hi{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
  return {Mathf::LerpUnclamped(lo.x, hi.x, pivot_.x), Mathf::LerpUnclamped(lo.y, hi.y, pivot_.y)};
}

// The result is in local space with the pivot at the origin. For a parent 200 wide, anchors 0 and
// 1, sizeDelta -20 and pivot 0.5, the width is 180 and x is -90. The call climbs through the
// parents each time; nothing is cached.
Rect RectTransform::rect() const {
  Rect pr = parentRect();
  Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const {
  Vector3 lp = localPosition();
  Vector2 ref = anchorReference(parentRect());
  return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::setAnchoredPosition(Vector2 v) {
  Vector2 ref = anchorReference(parentRect());
  setLocalPosition({ref.x + v.x, ref.y + v.y, localPosition().z});
}

Vector3 RectTransform::anchoredPosition3D() const {
  Vector2 a = anchoredPosition();
  return {a.x, a.y, localPosition().z};
}

void RectTransform::setAnchoredPosition3D(const Vector3& v) {
  Vector2 ref = anchorReference(parentRect());
  setLocalPosition({ref.x + v.x, ref.y + v.y, v.z});
}

namespace {

// The walk stops at a child that is not a RectTransform: rectangles below it see a default parent
// rectangle, so a change above cannot shift their reference.
void saveAnchored(RectTransform* rt, std::vector<std::pair<RectTransform*, Vector2>>& out) {
  out.emplace_back(rt, rt->anchoredPosition());
  for (Transform* c : rt->children())
    if (auto* k = dynamic_cast<RectTransform*>(c)) saveAnchored(k, out);
}

}  // namespace

template <class F>
void RectTransform::reshape(F&& change) {
  // This rectangle and every one below it keep their anchored positions (parents first).
  std::vector<std::pair<RectTransform*, Vector2>> saved;
  // Must run before the change: anchored positions are computed from the present rectangles, and
  // afterwards the old values could no longer be read.
  saveAnchored(this, saved);
  change();
  for (auto& [rt, a] : saved) rt->setAnchoredPosition(a);
}

void RectTransform::setAnchorMin(Vector2 v) {
  reshape([&] { anchorMin_ = v; });
}
void RectTransform::setAnchorMax(Vector2 v) {
  reshape([&] { anchorMax_ = v; });
}
void RectTransform::setPivot(Vector2 v) {
  // The anchored position is kept, not the place on screen: with coinciding anchors and width 100,
  // going from pivot 0 to 1 moves the rectangle 100 to the left.
  reshape([&] { pivot_ = v; });
}
void RectTransform::setSizeDelta(Vector2 v) {
  reshape([&] { sizeDelta_ = v; });
}

// For a parent spanning -100 to 100, a centred child stretched with sizeDelta -20 has its left
// edge at -90, so offsetMin.x is 10 and offsetMax.x is -10.
Vector2 RectTransform::offsetMin() const {
  Rect r = rect();
  Vector2 a = anchoredPosition();
  Rect pr = parentRect();
  Vector2 anchorLo{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
  Vector2 ref = anchorReference(pr);
  // Bottom-left corner relative to the bottom-left anchor.
  return {ref.x + a.x + r.x - anchorLo.x, ref.y + a.y + r.y - anchorLo.y};
}

Vector2 RectTransform::offsetMax() const {
  Rect r = rect();
  Vector2 a = anchoredPosition();
  Rect pr = parentRect();
  Vector2 anchorHi{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
  Vector2 ref = anchorReference(pr);
  return {ref.x + a.x + r.xMax() - anchorHi.x, ref.y + a.y + r.yMax() - anchorHi.y};
}

void RectTransform::setOffsetMin(Vector2 v) {
  Vector2 delta = v - offsetMin();
  Vector2 sd = sizeDelta_ - delta;
  Vector2 a = anchoredPosition() + Vector2(delta.x * (1 - pivot_.x), delta.y * (1 - pivot_.y));
  setSizeDelta(sd);
  setAnchoredPosition(a);
}

// The mirror case holds the bottom-left corner: the same rectangle with delta 20 grows to 120 and
// its pivot moves by 5, leaving the left edge 25 before the old pivot.
void RectTransform::setOffsetMax(Vector2 v) {
  Vector2 delta = v - offsetMax();
  Vector2 sd = sizeDelta_ + delta;
  Vector2 a = anchoredPosition() + Vector2(delta.x * pivot_.x, delta.y * pivot_.y);
  setSizeDelta(sd);
  setAnchoredPosition(a);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect pr = parentRect();
  Vector2 sd = sizeDelta_;
  int i = axis == Axis::Horizontal ? 0 : 1;
  float parentSize = i == 0 ? pr.width : pr.height;
  // Solves the size formula of rect() for sizeDelta: a size of 150 in a parent of 200 with anchors
  // 0.25 and 0.75 needs 150 - 100 = 50.
  sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  setSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  Vector2 mn = anchorMin_, mx = anchorMax_, sd = sizeDelta_;
  // With both anchors on the same edge the parent's size drops out, so sizeDelta is the size
  // itself.
  mn[axis] = anchor;
  mx[axis] = anchor;
  sd[axis] = size;
  // One reshape for all three values, so the subtree is saved and restored once.
  reshape([&] {
    anchorMin_ = mn;
    anchorMax_ = mx;
    sizeDelta_ = sd;
  });
  Vector2 a = anchoredPosition();
  // Places the pivot so that the near edge lies inset inside the parent. For Right, inset 10, size
  // 50 and pivot 0.5 it is -10 - 25 = -35, which puts the right edge at -10.
  a[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  setAnchoredPosition(a);
}

// Corners run bottom-left, top-left, top-right, bottom-right; the world version and the array
// overloads keep this order.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto c = GetLocalCorners();
  for (auto& v : c) v = TransformPoint(v);
  return c;
}

// The caller must provide room for four corners.
void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  auto c = GetLocalCorners();
  for (int i = 0; i < 4; ++i) out[i] = c[i];
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  auto c = GetWorldCorners();
  for (int i = 0; i < 4; ++i) out[i] = c[i];
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const UICamera* cam, Vector3& worldPoint) {
  if (!rect) return false;
  // Without a camera, screen coordinates are taken as world x and y, and the ray runs straight
  // along z.
  Vector3 origin{screenPoint.x, screenPoint.y, -1000}, dir{0, 0, 1};
  if (cam) cam->ScreenPointToRay(screenPoint, origin, dir);
  Vector3 n = rect->rotation() * Vector3::back();
  float denom = Vector3::Dot(dir, n);
  // The ray runs along the plane, so there is no single hit; worldPoint is left untouched.
  if (std::abs(denom) < 1e-6f) return false;
  // The distance may be negative, so a plane behind the ray's origin still gives a point. The
  // normal appears above and below the division, so its sign does not matter.
  float d = Vector3::Dot(rect->position() - origin, n) / denom;
  worldPoint = origin + dir * d;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const UICamera* cam, Vector2& localPoint) {
  Vector3 w;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, w)) return false;
  localPoint = Vector2(rect->InverseTransformPoint(w));
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const UICamera* cam) {
  // A rectangle squashed to nothing on screen (a panel closed by scaling it to 0) covers no
  // point; its inverse would map every point onto its pivot.
  if (rect) {
    const Vector3 scale = rect->lossyScale();
    // Written as a negated "greater than" so that a NaN scale is refused too.
    if (!(std::abs(scale.x) > 1e-6f) || !(std::abs(scale.y) > 1e-6f)) return false;
  }
  Vector2 local;
  // A null rect is also turned away by this call, so the pointer can be used below.
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  Rect r = rect->rect();
  // Local space already accounts for rotation and scale. The edges count as inside, so a point on
  // a border shared by two rectangles hits both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const UICamera* cam, const Vector3& worldPoint) {
  // Matches the camera-less case of the ray above: world x and y are the screen position.
  if (!cam) return Vector2(worldPoint);
  return Vector2(cam->WorldToScreenPoint(worldPoint));
}

}  // namespace eng
