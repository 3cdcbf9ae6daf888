#include "platform/ui/canvas/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/RectTransform.h"

namespace eng {

void Image::setSprite(std::shared_ptr<Sprite> s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetAllDirty();
}

void Image::setSprite(std::string_view name) {
  auto s = Resources::Load<Sprite>(name);
  if (!s)
    Debug::LogWarning("Image '" + gameObject()->name() + "': sprite '" + std::string(name) + "' is missing, nothing is shown");
  setSprite(s);
}

void Image::setType(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
}

void Image::setFillMethod(FillMethod m) {
  if (m == fillMethod_) return;
  fillMethod_ = m;
  fillOrigin_ = 0;
  SetVerticesDirty();
}

void Image::setFillOrigin(int o) {
  if (o == fillOrigin_) return;
  fillOrigin_ = o;
  SetVerticesDirty();
}

void Image::setFillAmount(float v) {
  v = Mathf::Clamp01(v);
  if (v == fillAmount_) return;
  fillAmount_ = v;
  SetVerticesDirty();
}

void Image::setFillClockwise(bool on) {
  if (on == fillClockwise_) return;
  fillClockwise_ = on;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  const std::shared_ptr<Sprite>& s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  float ref = 100;
  if (Canvas* c = canvas()) ref = c->referencePixelsPerUnit;
  float ppu = s->pixelsPerUnit() > 0 ? s->pixelsPerUnit() / ref : 1;
  Vector2 size{s->rect().width / ppu, s->rect().height / ppu};
  rt->setAnchorMax(rt->anchorMin());
  rt->setSizeDelta(size);
  SetAllDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  Color32 c = color_;
  if (type_ == Type::Filled) {
    populateFilled(vh, r, c);
    return;
  }
  Graphic::OnPopulateMesh(vh);
}

namespace {

// Point on the rectangle's outline in the direction of `angle` (radians) from its centre.
Vector2 onOutline(const Rect& r, float angle) {
  Vector2 c = r.center();
  float dx = std::cos(angle), dy = std::sin(angle);
  float hx = r.width * 0.5f, hy = r.height * 0.5f;
  float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : Mathf::Infinity;
  float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : Mathf::Infinity;
  float t = Mathf::Min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Image::populateFilled(VertexHelper& vh, const Rect& r, Color32 c) {
  if (fillAmount_ <= 0.001f) return;
  auto uvOf = [&](Vector2 p) {
    return Vector2{r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0};
  };
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Rect f = r;
    if (fillMethod_ == FillMethod::Horizontal) {
      f.width = r.width * fillAmount_;
      if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) f.x = r.xMax() - f.width;
    } else {
      f.height = r.height * fillAmount_;
      if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) f.y = r.yMax() - f.height;
    }
    Vector2 pts[4] = {{f.xMin(), f.yMin()}, {f.xMin(), f.yMax()}, {f.xMax(), f.yMax()}, {f.xMax(), f.yMin()}};
    for (auto& p : pts) vh.AddVert({p.x, p.y, 0}, c, uvOf(p));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
    return;
  }
  // Pie: a fan from the centre over the outline, from the origin's direction through
  // fillAmount of the method's full sweep. Radial90 and Radial180 sweep a quarter and a half
  // turn from the same origins.
  float sweep = fillMethod_ == FillMethod::Radial90 ? 90.0f : fillMethod_ == FillMethod::Radial180 ? 180.0f : 360.0f;
  static const float startDeg[4] = {270, 0, 90, 180};  // Bottom, Right, Top, Left
  float start = startDeg[Mathf::Clamp(fillOrigin_, 0, 3)] * Mathf::Deg2Rad;
  float total = sweep * fillAmount_ * Mathf::Deg2Rad * (fillClockwise_ ? -1.0f : 1.0f);
  // Corners crossed on the way become vertices so the fan follows the outline exactly.
  // At most the start, the four corners and the end: fixed arrays (a filled gauge is rebuilt
  // every frame it moves).
  float angles[6];
  int count = 0;
  angles[count++] = start;
  const float cornerAngles[4] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                                 std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
  float inner[4];
  int inners = 0;
  for (float ca : cornerAngles) {
    // Offset of the corner from the start along the sweep direction, in 0..2pi.
    float d = (ca - start) * (fillClockwise_ ? -1.0f : 1.0f);
    d = std::fmod(d, 2 * Mathf::PI);
    if (d < 0) d += 2 * Mathf::PI;
    if (d > 1e-5f && d < std::abs(total) - 1e-5f) inner[inners++] = d;
  }
  std::sort(inner, inner + inners);
  for (int i = 0; i < inners; ++i) angles[count++] = start + inner[i] * (fillClockwise_ ? -1.0f : 1.0f);
  angles[count++] = start + total;

  Vector2 centre = r.center();
  vh.AddVert({centre.x, centre.y, 0}, c, uvOf(centre));
  for (int i = 0; i < count; ++i) {
    const float a = angles[i];
    Vector2 p = onOutline(r, a);
    vh.AddVert({p.x, p.y, 0}, c, uvOf(p));
  }
  for (int i = 1; i + 1 < vh.currentVertCount(); ++i) vh.AddTriangle(0, i, i + 1);
}

}  // namespace eng
