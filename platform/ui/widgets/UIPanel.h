#pragma once
// A panel of the toolkit: draws the widgets below it (up to the next panel) and can clip them
// to a region. The clip region is baseClipRegion (centre x, y and size w, h in the panel's
// local space) moved by clipOffset; a scroll view moves the panel and shifts clipOffset back
// so the region stays in place on screen while the content moves.
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/ui/input/UIDelegate.h"
#include "platform/ui/widgets/UIRect.h"

namespace eng {

class UIWidget;

class UIPanel : public UIRect {
 public:
  enum class Clipping { None, TextureMask, SoftClip, ConstrainButDontClip };

  float alpha() const override { return alpha_; }
  void setAlpha(float a) override;

  int depth() const { return depth_; }
  void setDepth(int d);
  int sortingOrder = 0;

  Clipping clipping = Clipping::None;
  // Clipped drawing (soft or masked); ConstrainButDontClip only constrains.
  bool hasClipping() const { return clipping == Clipping::SoftClip || clipping == Clipping::TextureMask; }
  // Clips, or at least constrains content to the region.
  bool hasRegion() const { return clipping != Clipping::None; }
  Vector4 baseClipRegion;
  void setBaseClipRegion(const Vector4& r) { baseClipRegion = r; }
  Vector2 clipSoftness;
  Vector2 clipOffset() const { return clipOffset_; }
  void setClipOffset(Vector2 offset);
  // Called whenever clipOffset moves (wrap-content and culling follow it).
  UIDelegate<UIPanel*> onClipMove;

  // The clip region in use (centre x, y, size w, h), or the whole view when nothing clips.
  Vector4 finalClipRegion() const;
  float width() const { return GetViewSize().x; }
  float height() const { return GetViewSize().y; }
  Vector2 GetViewSize() const;

  Corners localCorners() const override;
  // The region's corners in world space; without a region, the corners of the screen as the
  // panel's UI camera sees it.
  Corners worldCorners() const override;

  bool IsVisible(const Vector3& worldPos) const;
  bool IsVisible(const UIWidget* w) const;

  // The move (in the panel's local space) that brings the box min..max inside the region,
  // softness taken off; a box larger than the region is aligned to the region's edges.
  Vector3 CalculateConstrainOffset(Vector2 min, Vector2 max) const;
  // Moves `target` so that `targetBounds` (panel space) lies inside the region: at once, or
  // with a spring. True when a move was needed.
  bool ConstrainTargetToBounds(Transform* target, Bounds& targetBounds, bool immediate);
  bool ConstrainTargetToBounds(Transform* target, bool immediate);

  // The widgets this panel draws (below it, up to the next panel).
  std::vector<UIWidget*> widgets() const;
  // The panel that draws an object: the nearest one on it or above it.
  static UIPanel* Find(Transform* t);
  // Active panels, lowest depth first.
  static std::vector<UIPanel*> list();

 private:
  float alpha_ = 1;
  int depth_ = 0;
  Vector2 clipOffset_;
};

}  // namespace eng
