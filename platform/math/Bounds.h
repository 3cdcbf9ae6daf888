/*
 * Bounds stores a centre and half sizes and derives its corners on demand, while Rect stores its
 * minimum corner and full size. The box tests include every face; the rectangle tests leave out
 * the maximum edges, so rectangles side by side never both contain a point on their shared edge.
 */
#pragma once
// Axis-aligned boxes (Bounds, 3D) and rectangles (Rect, 2D).
#include "platform/math/Vector.h"

namespace eng {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size

  Bounds() = default;
  // Takes the full size: (2, 4, 6) is stored as extents (1, 2, 3).
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  void setSize(const Vector3& s) { extents = s * 0.5f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& mn, const Vector3& mx) {
    extents = (mx - mn) * 0.5f;
    // Uses the extents just written, so the two assignments cannot be swapped.
    center = mn + extents;
  }
  bool Contains(const Vector3& p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  // Boxes that only touch at a face, edge or corner count as intersecting.
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // Both arguments are computed from the old corners before SetMinMax overwrites them.
  void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
  }
  // The amount is added to the total size, half on each side: a size of 2 expanded by 1 becomes 3.
  void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  // Clamps each axis separately; a point inside comes back as itself, which makes its SqrDistance
  // zero.
  Vector3 ClosestPoint(const Vector3& p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
  float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Does not sort its arguments: swapped ends give a negative size, and Contains is then false for
  // every point.
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace eng
