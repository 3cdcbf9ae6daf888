#include "uikit/RectScaleMotion.h"

#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

// The scale lives on the object's transform, which is the rectangle when it has one.

void RectScaleMotion::Revert() { KillTweens(); }

void RectScaleMotion::InitInAction() { transform()->setLocalScale(outPoint); }

void RectScaleMotion::InAction() { tweener = PlayTween(eng::DOScale(transform(), inPoint, duration), inEase); }

void RectScaleMotion::InitOutAction() { transform()->setLocalScale(inPoint); }

void RectScaleMotion::OutAction() { tweener = PlayTween(eng::DOScale(transform(), outPoint, duration), outEase); }

void RectScaleMotion::Init() {
  rectTransform = dynamic_cast<eng::RectTransform*>(transform());
  inPoint = transform()->localScale();
}

}  // namespace MenuSystem::Menu::Motion
