/*
 * Scales an object between outPoint and inPoint. Init takes the current scale as inPoint, so it
 * must run before a motion changes it. The way in switches the object on; the way out does not
 * touch its active state.
 */
#include "uikit/ScaleMotion.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

void ScaleMotion::Revert() { KillTweens(); }

void ScaleMotion::InitInAction() {
  gameObject()->SetActive(true);
  transform()->setLocalScale(outPoint);
}

void ScaleMotion::InAction() {
  gameObject()->SetActive(true);
  tweener = PlayTween(eng::DOScale(transform(), inPoint, duration), inEase);
}

void ScaleMotion::InitOutAction() { transform()->setLocalScale(inPoint); }

void ScaleMotion::OutAction() { tweener = PlayTween(eng::DOScale(transform(), outPoint, duration), outEase); }

void ScaleMotion::Init() { inPoint = transform()->localScale(); }

}  // namespace MenuSystem::Menu::Motion
