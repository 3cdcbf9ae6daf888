/*
 * Moves an object between two local positions. Init stores the current place as inPoint, so it
 * must run before a motion moves the object. Only the way in switches the object on.
 */
#include "uikit/Transition.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

void Transition::Revert() { KillTweens(); }

void Transition::InitInAction() {
  gameObject()->SetActive(true);
  transform()->setLocalPosition(outPoint);
}

void Transition::InAction() {
  gameObject()->SetActive(true);
  tweener = PlayTween(eng::DOLocalMove(transform(), inPoint, duration, false), inEase);
}

void Transition::InitOutAction() { transform()->setLocalPosition(inPoint); }

void Transition::OutAction() { tweener = PlayTween(eng::DOLocalMove(transform(), outPoint, duration, false), outEase); }

void Transition::Init() { inPoint = transform()->localPosition(); }

}  // namespace MenuSystem::Menu::Motion
