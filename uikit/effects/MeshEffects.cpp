/*
 * Recolours UI vertices by where they lie between the extremes of the mesh. The gradients go
 * through Recolour, which measures the triangle stream once and then passes each vertex of the
 * buffer to a rule that turns its position into a 0..1 ratio and a colour. TextLimitGradient works
 * differently: it edits the triangle stream itself and rebuilds the mesh from it. Inactive effects
 * and empty meshes are left untouched.
 */
#include "uikit/effects/MeshEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/ui/canvas/RectTransform.h"

using namespace eng;

namespace {

// Starts inverted, with min above max, so the first vertex measured sets all four bounds.
struct Range {
  float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
  float minY = std::numeric_limits<float>::max(), maxY = -std::numeric_limits<float>::max();
};

Range Measure(const std::vector<UIVertex>& list) {
  Range r;
  for (const UIVertex& v : list) {
    r.minX = std::min(r.minX, v.position.x);
    r.maxX = std::max(r.maxX, v.position.x);
    r.minY = std::min(r.minY, v.position.y);
    r.maxY = std::max(r.maxY, v.position.y);
  }
  return r;
}

// num / den, 0 for a flat mesh (no width or height) so no colour turns NaN.
float Ratio(float num, float den) {
  // The negated test also sends a NaN denominator to 0.
  if (!(std::fabs(den) > 1e-6f)) return 0.0f;
  float t = num / den;
  return std::isfinite(t) ? t : 0.0f;
}

std::uint8_t AlphaByte(float a) {
  // The clamp must come before the cast, since converting an out-of-range float to a byte is
  // undefined. 127.5 becomes 127.
  a = Mathf::Clamp(a, 0.0f, 255.0f);
  return static_cast<std::uint8_t>(a);  // truncation, as the effects have always done
}

// Reads the triangle stream into `list`, then rewrites every vertex of the buffer.
template <class Rule>
void Recolour(VertexHelper& vh, std::vector<UIVertex>& list, Rule rule) {
  // The stream repeats vertices shared by triangles, so its positions do not match buffer indices.
  // It serves for the bounds alone; the rewrite goes by buffer index.
  list.clear();
  vh.GetUIVertexStream(list);
  Range r = Measure(list);
  UIVertex v;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    vh.PopulateUIVertex(v, i);
    rule(v, r);
    vh.SetUIVertex(v, i);
  }
}

}  // namespace

void ColorGradient::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  Recolour(vh, vertexList_, [this](UIVertex& v, const Range& r) {
    // The ratio runs from 0 at the right edge to 1 at the left, hence RightColor as the first
    // argument. A mesh without width takes RightColor.
    v.color = Color32::Lerp(RightColor, LeftColor, Ratio(r.maxX - v.position.x, r.maxX - r.minX));
  });
}

void VerticalColorGradient::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  Recolour(vh, vertexList_, [this](UIVertex& v, const Range& r) {
    v.color = Color32::Lerp(TopColor, BottomColor, Ratio(r.maxY - v.position.y, r.maxY - r.minY));
  });
}

void AlphaGradient::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  Recolour(vh, vertexList_, [this](UIVertex& v, const Range& r) {
    float t = Ratio(r.maxX - v.position.x, r.maxX - r.minX);
    v.color.a = AlphaByte(Mathf::Lerp(static_cast<float>(RightAlpha), static_cast<float>(LeftAlpha), t));
  });
}

void DiagonalAlphaGradient::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  Recolour(vh, vertexList_, [this](UIVertex& v, const Range& r) {
    float lt = static_cast<float>(LeftTopAlpha), rb = static_cast<float>(RightBottomAlpha);
    // The two axes are blended separately and averaged. With 255 and 0, the top-left corner has ax
    // = ay = 255, while the top-right has ax = 0 and ay = 255, which gives 127.
    float ax = Mathf::Lerp(rb, lt, Ratio(r.maxX - v.position.x, r.maxX - r.minX));
    float ay = Mathf::Lerp(lt, rb, Ratio(r.maxY - v.position.y, r.maxY - r.minY));
    v.color.a = AlphaByte((ax + ay) * 0.5f);
  });
}

void TextLimitGradient::Awake() {
  // The cast leaves rect_ null when the transform is not a RectTransform; ModifyMesh then counts
  // the rectangle's width as 0.
  if (gameObject()) rect_ = dynamic_cast<RectTransform*>(gameObject()->transform());
}

void TextLimitGradient::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  float rectWidth = rect_ ? rect_->rect().width : 0.0f;
  // A MaxWidth of 200 in a rectangle 300 wide cuts at 200, and a MaxWidth of 0 cuts at 300. A
  // MaxWidth of 300 or more skips the cut.
  float limit = MaxWidth >= 1 ? static_cast<float>(MaxWidth) : rectWidth;
  // No width to cut at (no rectangle, or an empty one): the text is left whole.
  if ((MaxWidth >= 1 && static_cast<float>(MaxWidth) >= rectWidth) || !(limit > 0)) {
    enabled_ = false;
    return;
  }
  vertexList_.clear();
  vh.GetUIVertexStream(vertexList_);
  Range r = Measure(vertexList_);
  // Three units of tolerance: with a limit of 200, a text 202 wide stays whole.
  if (r.maxX - r.minX < limit + 3) {
    enabled_ = false;
    return;
  }
  float cut = r.minX + limit;
  for (UIVertex& v : vertexList_) {
    float x = v.position.x;
    // With the cut at x = 200 the fade starts at 160. A vertex at 180 keeps half its alpha, so 255
    // becomes 127, and from 200 on alpha is 0.
    if (x < cut - GradientWidth) continue;
    if (x < cut)
      v.color.a = AlphaByte(Mathf::Lerp(0.0f, static_cast<float>(v.color.a), (cut - x) / GradientWidth));
    else
      v.color.a = 0;
  }
  // The old buffer has to be emptied first, or the faded triangles would be added on top of the
  // original ones.
  vh.Clear();
  vh.AddUIVertexTriangleStream(vertexList_);
  enabled_ = true;
}

void Utiles::Gradient::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  std::vector<UIVertex> list;
  Recolour(vh, list, [this](UIVertex& v, const Range& r) {
    bool vertical = GradientType == Type::Vertical;
    float c = vertical ? v.position.y : v.position.x;
    float mn = vertical ? r.minY : r.minX, mx = vertical ? r.maxY : r.maxX;
    // Here the ratio grows from the bottom or left edge, so EndColor sits there and StartColor at
    // the top or right. An Offset of 0.25 turns the middle's 0.5 into 0.25, nearer to EndColor.
    v.color = Color32::Lerp(EndColor, StartColor, Ratio(c - mn, mx - mn) - Offset);
  });
}

Color UIColorGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::white();
  if (!(t > keys.front().time)) return keys.front().color;  // also NaN
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Keys must be sorted, because the first key at or after t ends the segment. Two keys at the
    // same time make a hard step: t equal to that time gives the first one's colour, and anything
    // later starts from the second's.
    if (t <= b.time) return Color::Lerp(a.color, b.color, Ratio(t - a.time, b.time - a.time));
  }
  return keys.back().color;
}

void Gradient1::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  std::vector<UIVertex> list;
  Recolour(vh, list, [this](UIVertex& v, const Range& r) {
    bool horizontal = _gradientType == Type::Horizontal;
    float c = horizontal ? v.position.x : v.position.y;
    float mn = horizontal ? r.minX : r.minY, mx = horizontal ? r.maxX : r.maxY;
    // The offset can push the ratio outside 0..1; Evaluate then holds the colour of the nearest
    // end key.
    Color g = _effectGradient.Evaluate(Ratio(c - mn, mx - mn) - _offset);
    // Read before the switch overwrites it: Add and Multiply start from the vertex's existing
    // colour, while Override discards it, alpha included.
    Color own(v.color);
    switch (_blendMode) {
      case Blend::Override: v.color = g; break;
      case Blend::Add: v.color = own + g; break;
      case Blend::Multiply: v.color = own * g; break;
    }
  });
}
