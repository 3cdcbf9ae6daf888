#pragma once
// Scales its UI rectangle between the "in" scale (taken at set-up) and outPoint without
// switching the object on.
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "uikit/MenuMotion.h"

namespace MenuSystem::Menu::Motion {

class RectScaleMotion : public MenuMotion {
 public:
  eng::Vector3 outPoint;
  eng::Vector3 inPoint{1, 1, 1};
  eng::Ref<eng::RectTransform> rectTransform;
  eng::Ease inEase = eng::Ease::OutCubic;
  eng::Ease outEase = eng::Ease::InCubic;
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
