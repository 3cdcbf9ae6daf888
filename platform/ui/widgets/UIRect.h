#pragma once
// The toolkit's base of everything with a rectangle on screen: widgets and panels. It carries
// the alpha that multiplies down the hierarchy and the four corners (0 bottom-left, 1 top-left,
// 2 top-right, 3 bottom-right).
#include <array>

#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"

namespace eng {

class UIRoot;

class UIRect : public MonoBehaviour {
 public:
  using Corners = std::array<Vector3, 4>;

  virtual float alpha() const = 0;
  virtual void setAlpha(float a) = 0;
  // Own alpha times the alpha of every rectangle above.
  virtual float CalculateFinalAlpha() const;
  float finalAlpha() const { return CalculateFinalAlpha(); }

  virtual Corners localCorners() const = 0;
  virtual Corners worldCorners() const = 0;

  // The nearest rectangle on an object above this one (not on this object).
  UIRect* parent() const;
  UIRoot* root() const;
  Transform* cachedTransform() const { return transform(); }

  // Something that shapes the drawn result changed (the renderer redraws; labels re-process).
  virtual void MarkAsChanged() { changed_ = true; }
  bool hasChanged() const { return changed_; }

 protected:
  bool changed_ = true;
};

}  // namespace eng
