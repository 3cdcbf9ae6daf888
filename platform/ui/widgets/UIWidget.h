#pragma once
// A widget of the toolkit: a rectangle of width x height around its pivot, with a depth (draw
// order within its panel), a colour and an alpha. Labels and sprites derive from it; a bare
// widget is an invisible rectangle (a container or a hit area).
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/ui/widgets/UIRect.h"

namespace eng {

class UIPanel;

class UIWidget : public UIRect {
 public:
  enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

  Color color() const { return color_; }
  void setColor(const Color& c);
  float alpha() const override { return color_.a; }
  void setAlpha(float a) override;

  int depth() const { return depth_; }
  void setDepth(int d);

  int width() const { return width_; }
  void setWidth(int w);
  int height() const { return height_; }
  void setHeight(int h);
  void SetDimensions(int w, int h);
  Vector2 localSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  virtual int minWidth() const { return 2; }
  virtual int minHeight() const { return 2; }

  Pivot pivot() const { return pivot_; }
  // Changes the pivot and moves the widget so its corners stay where they were.
  void setPivot(Pivot p);
  // Changes the pivot only (the rectangle moves around the unchanged position).
  void setRawPivot(Pivot p);
  Vector2 pivotOffset() const;

  // The drawn part of the rectangle as fractions (x0, y0, x1, y1); (0, 0, 1, 1) is all of it.
  Vector4 drawRegion() const { return drawRegion_; }
  void setDrawRegion(const Vector4& r);
  // The drawn rectangle in local space: (left, bottom, right, top).
  virtual Vector4 drawingDimensions() const;

  Corners localCorners() const override;
  Corners worldCorners() const override;
  // This widget's own box: in its local space, or relative to `relativeParent`.
  Bounds CalculateBounds(const Transform* relativeParent = nullptr) const;

  // The panel that draws and clips it: the nearest one on this object or above.
  UIPanel* panel() const;
  // Draw order used to pick the topmost hit: the panel's depth first, then this depth.
  int raycastDepth() const;
  // Shown: enabled, active, not fully transparent and inside its panel's clip region.
  bool isVisible() const;

  // Keeps a hit rectangle on this object sized to the widget.
  bool autoResizeBoxCollider = false;
  void ResizeCollider();

  // Sizes the widget to its content (sprites and labels override).
  virtual void MakePixelPerfect();

  void MarkAsChanged() override;

 protected:
  void Awake() override;
  virtual void OnDimensionsChanged() {}

  Color color_ = Color::white();
  int depth_ = 0;
  int width_ = 100;
  int height_ = 100;
  Pivot pivot_ = Pivot::Center;
  Vector4 drawRegion_{0, 0, 1, 1};

 private:
  void dimensionsChanged();
};

}  // namespace eng
