#pragma once
// The engine UI's picture: a sprite drawn over the rectangle, stretched (Simple), nine-sliced,
// tiled, or Filled: only fillAmount of it shown, along an axis or as a pie around the centre
// sweeping from fillOrigin (Bottom, Right, Top or Left; clockwise unless not) through
// fillAmount of a whole turn (Radial360), a half (Radial180) or a quarter (Radial90).
// Without a sprite it is a plain coloured rectangle. The mesh kept here is the filled shape;
// sliced and tiled images are one quad (their slicing is the renderer's).
#include "platform/ui/canvas/Graphic.h"
#include "platform/scene/Sprite.h"

namespace eng {

// How the UI holds a sprite (shared with sprite renderers).
using SpriteRef = std::shared_ptr<Sprite>;

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  enum class OriginHorizontal { Left, Right };
  enum class OriginVertical { Bottom, Top };
  enum class Origin360 { Bottom, Right, Top, Left };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s);
  // A sprite resource by name; an unknown name logs a line and leaves the image without one.
  void setSprite(std::string_view name);
  std::shared_ptr<Sprite> overrideSprite;
  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite_; }

  Type type() const { return type_; }
  void setType(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m);
  // Meaning by method: Horizontal: OriginHorizontal; Vertical: OriginVertical; Radial360: Origin360.
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int o);
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool on);

  // Sizes the rectangle to the sprite's pixels (at the canvas's pixels per unit).
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void populateFilled(VertexHelper& vh, const Rect& r, Color32 c);
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
};

}  // namespace eng
