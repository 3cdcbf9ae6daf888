/*
 * Recolours a mesh from its own vertices: one pass finds their bounding rectangle, a second turns
 * each position into fractions of it and multiplies the blended corner colour into the vertex
 * colour. Setting the corners does not touch the mesh; it only marks the graphic's vertices dirty.
 */
#include "platform/ui/effects/UICornerGradient.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace eng {

void UICornerGradient::SetColors(const Color& tl, const Color& tr, const Color& br, const Color& bl) {
  topLeft = tl;
  topRight = tr;
  bottomRight = br;
  bottomLeft = bl;
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

Color UICornerGradient::ColorAt(float u, float v) const {
  u = Mathf::Clamp01(u);
  v = Mathf::Clamp01(v);
  Color bottom = Color::Lerp(bottomLeft, bottomRight, u);
  Color top = Color::Lerp(topLeft, topRight, u);
  return Color::Lerp(bottom, top, v);
}

void UICornerGradient::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  UIVertex v;
  vh.PopulateUIVertex(v, 0);
  float minX = v.position.x, maxX = minX, minY = v.position.y, maxY = minY;
  for (int i = 1; i < vh.currentVertCount(); ++i) {
    vh.PopulateUIVertex(v, i);
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
  }
  const float w = maxX - minX, h = maxY - minY;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    vh.PopulateUIVertex(v, i);
    // A flat mesh would divide by zero, so its fraction is 0. With x running from -50 to 50, a
    // vertex at 25 gets 0.75.
    float u = w > 0 ? (v.position.x - minX) / w : 0;
    float t = h > 0 ? (v.position.y - minY) / h : 0;
    v.color = Color32(Color(v.color) * ColorAt(u, t));
    vh.SetUIVertex(v, i);
  }
}

}  // namespace eng
