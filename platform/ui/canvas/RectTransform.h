#pragma once
// The engine UI's transform: a rectangle placed relative to its parent's rectangle. The
// anchors (anchorMin..anchorMax, fractions of the parent rectangle) give a reference area;
// sizeDelta is how much larger the rectangle is than that area, pivot is the rectangle's own
// origin (fractions of its size) and anchoredPosition places the pivot relative to the
// anchors' reference point. A parent without a rectangle counts as a zero-size one at its
// origin. Resizing a rectangle keeps its children's anchored positions.
#include <array>

#include "platform/engine/Transform.h"
#include "platform/math/Bounds.h"

namespace eng {

class UICamera;

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  Vector2 anchorMin() const { return anchorMin_; }
  void setAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void setAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void setPivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vector2 v);
  Vector2 anchoredPosition() const;
  void setAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const;
  void setAnchoredPosition3D(const Vector3& v);
  // Corners relative to the anchors: offsetMin = bottom-left, offsetMax = top-right.
  Vector2 offsetMin() const;
  void setOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void setOffsetMax(Vector2 v);

  // The rectangle in its own local space (x, y = its bottom-left relative to the pivot).
  Rect rect() const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;
  void GetLocalCorners(Vector3 out[4]) const;
  void GetWorldCorners(Vector3 out[4]) const;

  // The parent's rectangle (zero size at its origin when the parent has none).
  Rect parentRect() const;

 private:
  Vector2 anchorReference(const Rect& parent) const;
  // Runs a change to this rectangle and keeps the children's anchored positions.
  template <class F>
  void reshape(F&& change);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
};

// Screen and rectangle conversions. `cam` is the camera of a screen-space-camera or world
// canvas; null for overlay canvases, where world units are screen pixels.
struct RectTransformUtility {
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const UICamera* cam,
                                                 Vector3& worldPoint);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const UICamera* cam,
                                                 Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const UICamera* cam = nullptr);
  static Vector2 WorldToScreenPoint(const UICamera* cam, const Vector3& worldPoint);
};

}  // namespace eng
