/*
 * Works on the transform's local position and flattens it through Flat, so starting a run also
 * resets any depth to 0.
 */
#include "uikit/motions/RectTransition.h"

#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

namespace {
eng::Vector3 Flat(eng::Vector2 p) { return {p.x, p.y, 0}; }
}  // namespace

void RectTransition::Set(const eng::Vector2& v) { transform()->setLocalPosition(Flat(v)); }

eng::Tween RectTransition::To(const eng::Vector2& v) {
  return eng::DOLocalMove(transform(), Flat(v), duration, false);
}

void RectTransition::Init() {
  rectTransform = dynamic_cast<eng::RectTransform*>(transform());
  // Compares squared length, so an inDefault shorter than 0.00001 also counts as unset and the
  // current place is taken.
  if (inDefault.sqrMagnitude() < 1e-10f) {
    const eng::Vector3 p = transform()->localPosition();
    inPoint = {p.x, p.y};
  } else {
    inPoint = inDefault;
  }
}

}  // namespace MenuSystem::Menu::Motion
