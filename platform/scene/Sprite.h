#pragma once
// A sprite: a rectangle of a texture with a pivot, drawn by sprite renderers and UI images.
#include <memory>
#include <string>

#include "platform/math/Bounds.h"
#include "platform/math/Vector.h"
#include "platform/scene/Texture.h"

namespace eng {

class Sprite {
 public:
  std::string name;

  // `rect` in texture pixels; `pivot` normalised within the rectangle (0.5, 0.5 is the
  // centre). A rectangle outside the texture is clipped to it, with an error line.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  // The pivot in pixels from the rectangle's lower-left corner, as the engine reports it.
  Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  Vector2 normalizedPivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  Vector4 border;  // left, bottom, right, top in pixels (nine-slicing)
  // Size and place in local units (pixels / pixelsPerUnit), around the pivot.
  Bounds bounds() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace eng
