/*
 * Stores how a sprite fills its rectangle; a setter marks the widget changed only when the value
 * differs, so repeated calls cost nothing.
 */
#include "platform/ui/widgets/UIBasicSprite.h"

namespace eng {

void UIBasicSprite::setType(Type t) {
  if (t == type_) return;
  type_ = t;
  MarkAsChanged();
}

void UIBasicSprite::setFillDirection(FillDirection d) {
  if (d == fillDirection_) return;
  fillDirection_ = d;
  MarkAsChanged();
}

void UIBasicSprite::setFillAmount(float v) {
  // Clamped before the comparison, so asking for 1.5 when the amount is already 1 changes nothing.
  v = Mathf::Clamp01(v);
  if (v == fillAmount_) return;
  fillAmount_ = v;
  MarkAsChanged();
}

void UIBasicSprite::setInvert(bool on) {
  if (on == invert_) return;
  invert_ = on;
  MarkAsChanged();
}

void UIBasicSprite::setFlip(Flip f) {
  if (f == flip_) return;
  flip_ = f;
  MarkAsChanged();
}

}  // namespace eng
