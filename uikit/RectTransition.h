#pragma once
// Moves its UI rectangle (local x and y, z kept at 0) between the "in" place and outPoint
// without switching the object on. The "in" place is inDefault, or where the rectangle stood
// at set-up when inDefault is (0, 0).
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "uikit/MenuMotion.h"

namespace MenuSystem::Menu::Motion {

class RectTransition : public MenuMotion {
 public:
  eng::Vector2 inDefault;
  eng::Vector2 outPoint;
  eng::Vector2 inPoint;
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
