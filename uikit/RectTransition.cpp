/*
 * Slides a rectangle by its local position. Init settles inPoint and must run first, since both
 * directions use it; the Init...Action steps jump to the starting end and the actions tween to the
 * other.
 */
#include "uikit/RectTransition.h"

#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

namespace {
eng::Vector3 Flat(eng::Vector2 p) { return {p.x, p.y, 0}; }
}  // namespace

void RectTransition::Revert() { KillTweens(); }

void RectTransition::InitInAction() { transform()->setLocalPosition(Flat(outPoint)); }

void RectTransition::InAction() {
  tweener = PlayTween(eng::DOLocalMove(transform(), Flat(inPoint), duration, false), inEase);
}

void RectTransition::InitOutAction() { transform()->setLocalPosition(Flat(inPoint)); }

void RectTransition::OutAction() {
  tweener = PlayTween(eng::DOLocalMove(transform(), Flat(outPoint), duration, false), outEase);
}

void RectTransition::Init() {
  rectTransform = dynamic_cast<eng::RectTransform*>(transform());
  // Anything within 0.00001 of (0, 0) counts as not set, while an inDefault of (0, 5) is used as
  // given.
  if (inDefault.sqrMagnitude() < 1e-10f) {
    const eng::Vector3 p = transform()->localPosition();
    inPoint = {p.x, p.y};
  } else {
    inPoint = inDefault;
  }
}

}  // namespace MenuSystem::Menu::Motion
