#pragma once
// What the toolkit's sprite widgets share: how the picture fills the rectangle (stretched,
// nine-sliced, tiled, or filled up to fillAmount in a direction) and mirroring.
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

class UIBasicSprite : public UIWidget {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled, Advanced };
  enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  enum class Flip { Nothing, Horizontally, Vertically, Both };

  Type type() const { return type_; }
  void setType(Type t);
  FillDirection fillDirection() const { return fillDirection_; }
  void setFillDirection(FillDirection d);
  // 0..1; only a Filled sprite shows less than all of its picture.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);
  bool invert() const { return invert_; }
  void setInvert(bool on);
  Flip flip() const { return flip_; }
  void setFlip(Flip f);

 protected:
  Type type_ = Type::Simple;
  FillDirection fillDirection_ = FillDirection::Radial360;
  float fillAmount_ = 1;
  bool invert_ = false;
  Flip flip_ = Flip::Nothing;
};

}  // namespace eng
