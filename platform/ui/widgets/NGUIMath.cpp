/*
 * Holds stateless geometry and spring arithmetic for widgets. The SpringLerp overloads share
 * SpringFraction, so they cover the same share of the distance for equal input. The two bounds
 * functions share the recursive collect, which grows a box corner by corner, and differ in the
 * space they measure in and in what they return when no widget is found.
 */
#include "platform/ui/widgets/NGUIMath.h"

#include <cmath>

#include "platform/engine/GameObject.h"

namespace eng {

Vector2 NGUIMath::GetPivotOffset(UIWidget::Pivot pivot) {
  using P = UIWidget::Pivot;
  Vector2 v;
  if (pivot == P::Top || pivot == P::Center || pivot == P::Bottom) v.x = 0.5f;
  else if (pivot == P::TopRight || pivot == P::Right || pivot == P::BottomRight) v.x = 1;
  if (pivot == P::Left || pivot == P::Center || pivot == P::Right) v.y = 0.5f;
  else if (pivot == P::TopLeft || pivot == P::Top || pivot == P::TopRight) v.y = 1;
  return v;
}

UIWidget::Pivot NGUIMath::GetPivot(Vector2 offset) {
  using P = UIWidget::Pivot;
  // Snaps to the nearest third of the range, with exactly 0.25 and 0.75 counting as the middle.
  // Row 0 is the top because y grows upwards, so (0.8, 0.1) gives column 2, row 2: BottomRight.
  int col = offset.x < 0.25f ? 0 : offset.x > 0.75f ? 2 : 1;
  int row = offset.y > 0.75f ? 0 : offset.y < 0.25f ? 2 : 1;
  static const P table[3][3] = {{P::TopLeft, P::Top, P::TopRight},
                                {P::Left, P::Center, P::Right},
                                {P::BottomLeft, P::Bottom, P::BottomRight}};
  return table[row][col];
}

float NGUIMath::SpringFraction(float strength, float deltaTime) {
  if (deltaTime > 1) deltaTime = 1;
  int ms = Mathf::RoundToInt(deltaTime * 1000.0f);
  // A step that rounds to 0 ms moves nothing. Otherwise strength 10 over 0.02 s gives 1 - 0.99^20,
  // about 0.18; a strength of 1000 or more covers the whole distance.
  if (ms < 1) return 0;
  float a = Mathf::Clamp01(0.001f * strength);
  return 1.0f - std::pow(1.0f - a, static_cast<float>(ms));
}

float NGUIMath::SpringLerp(float from, float to, float strength, float deltaTime) {
  return from + (to - from) * SpringFraction(strength, deltaTime);
}

Vector2 NGUIMath::SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime) {
  return from + (to - from) * SpringFraction(strength, deltaTime);
}

Vector3 NGUIMath::SpringLerp(const Vector3& from, const Vector3& to, float strength, float deltaTime) {
  return from + (to - from) * SpringFraction(strength, deltaTime);
}

Vector3 NGUIMath::SpringDampen(Vector3& velocity, float strength, float deltaTime) {
  if (deltaTime > 1) deltaTime = 1;
  float f = 1.0f - strength * 0.001f;
  int ms = Mathf::RoundToInt(deltaTime * 1000.0f);
  float total = std::pow(f, static_cast<float>(ms));
  // The integral of the decaying velocity over ms steps. For velocity 10, strength 9 and 0.02 s, f
  // is 0.991 and total about 0.835, so the sum is about 183, the result about 11 and the remaining
  // velocity about 8.35.
  Vector3 travelled = velocity * ((total - 1.0f) / std::log(f));
  velocity = velocity * total;
  return travelled * 0.06f;
}

Vector2 NGUIMath::SpringDampen(Vector2& velocity, float strength, float deltaTime) {
  Vector3 v(velocity);
  Vector3 d = SpringDampen(v, strength, deltaTime);
  velocity = Vector2(v);
  return Vector2(d);
}

Vector2 NGUIMath::ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea) {
  Vector2 pos;
  for (int axis = 0; axis < 2; ++axis) {
    float content = maxRect[axis] - minRect[axis];
    float area = maxArea[axis] - minArea[axis];
    if (content > area) {
      // Larger than the area: its edges may move as far as the difference past the area's.
      float diff = content - area;
      minArea[axis] -= diff;
      maxArea[axis] += diff;
    }
    // Content 0..50 in area 10..100 moves by +10. Content 20..170 in area 0..100 is 50 too large,
    // so the limits become -50..150 and it moves by -20 to 0..150, still covering the area.
    if (minRect[axis] < minArea[axis]) pos[axis] += minArea[axis] - minRect[axis];
    if (maxRect[axis] > maxArea[axis]) pos[axis] -= maxRect[axis] - maxArea[axis];
  }
  return pos;
}

namespace {

void collect(const Transform* relativeTo, const Transform* t, bool considerInactive, bool considerChildren,
             bool& any, Vector3& mn, Vector3& mx) {
  const GameObject* go = t->gameObject();
  // Leaves the whole subtree, not just this object, since nothing below an inactive object is
  // active in the hierarchy.
  if (!considerInactive && !go->activeInHierarchy()) return;
  for (UIWidget* w : go->GetComponents<UIWidget>()) {
    if (!w->alive() || (!considerInactive && !w->enabled())) continue;
    for (Vector3 c : w->worldCorners()) {
      if (relativeTo) c = relativeTo->InverseTransformPoint(c);
      // The first corner starts the box; otherwise the initial mn and mx would be counted as if
      // they were a corner.
      mn = any ? Vector3::Min(mn, c) : c;
      mx = any ? Vector3::Max(mx, c) : c;
      any = true;
    }
  }
  if (!considerChildren) return;
  for (const Transform* child : t->children())
    collect(relativeTo, child, considerInactive, considerChildren, any, mn, mx);
}

}  // namespace

Bounds NGUIMath::CalculateRelativeWidgetBounds(const Transform* relativeTo, const Transform* content,
                                               bool considerInactive, bool considerChildren) {
  if (!content || !relativeTo) return Bounds(Vector3::zero(), Vector3::zero());
  bool any = false;
  Vector3 mn, mx;
  collect(relativeTo, content, considerInactive, considerChildren, any, mn, mx);
  if (!any) return Bounds(Vector3::zero(), Vector3::zero());
  Bounds b;
  b.SetMinMax(mn, mx);
  return b;
}

Bounds NGUIMath::CalculateAbsoluteWidgetBounds(const Transform* t) {
  if (!t) return Bounds(Vector3::zero(), Vector3::zero());
  bool any = false;
  Vector3 mn, mx;
  // A null relativeTo leaves the corners in world space.
  collect(nullptr, t, false, true, any, mn, mx);
  // Without widgets the empty box sits at the object's position, not at the origin.
  if (!any) return Bounds(t->position(), Vector3::zero());
  Bounds b;
  b.SetMinMax(mn, mx);
  return b;
}

}  // namespace eng
