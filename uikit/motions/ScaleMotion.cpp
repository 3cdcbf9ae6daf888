/*
 * Works on the transform's local scale; Init must run while the object has its resting scale,
 * which becomes inPoint.
 */
#include "uikit/motions/ScaleMotion.h"

#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

void ScaleMotion::Set(const eng::Vector3& v) { transform()->setLocalScale(v); }

eng::Tween ScaleMotion::To(const eng::Vector3& v) { return eng::DOScale(transform(), v, duration); }

void ScaleMotion::Init() { inPoint = transform()->localScale(); }

}  // namespace MenuSystem::Menu::Motion
