#pragma once
// Moves its object (local position) between the "in" place (taken at set-up) and outPoint.
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "uikit/MenuMotion.h"

namespace MenuSystem::Menu::Motion {

class Transition : public MenuMotion {
 public:
  eng::Vector3 outPoint;
  eng::Vector3 inPoint;
  eng::Ease inEase = eng::Ease::Linear;
  eng::Ease outEase = eng::Ease::Linear;
  eng::Tween tweener;

  void Revert() override;
  void InitInAction() override;
  void InAction() override;
  void InitOutAction() override;
  void OutAction() override;
  void Init() override;

 protected:
  void OnDestroy() override { tweener.Kill(false); }
};

}  // namespace MenuSystem::Menu::Motion
