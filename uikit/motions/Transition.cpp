/*
 * Works on all three axes of the local position; Init must run while the object stands at its
 * resting place.
 */
#include "uikit/motions/Transition.h"

#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

void Transition::Set(const eng::Vector3& v) { transform()->setLocalPosition(v); }

eng::Tween Transition::To(const eng::Vector3& v) { return eng::DOLocalMove(transform(), v, duration, false); }

void Transition::Init() { inPoint = transform()->localPosition(); }

}  // namespace MenuSystem::Menu::Motion
