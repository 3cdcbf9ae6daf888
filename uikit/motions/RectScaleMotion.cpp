#include "uikit/motions/RectScaleMotion.h"

#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

// The scale lives on the object's transform, which is the rectangle when it has one.

void RectScaleMotion::Set(const eng::Vector3& v) { transform()->setLocalScale(v); }

eng::Tween RectScaleMotion::To(const eng::Vector3& v) { return eng::DOScale(transform(), v, duration); }

void RectScaleMotion::Init() {
  rectTransform = dynamic_cast<eng::RectTransform*>(transform());
  inPoint = transform()->localScale();
}

}  // namespace MenuSystem::Menu::Motion
