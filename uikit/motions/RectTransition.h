#pragma once
// Moves its UI rectangle (local x and y, z kept at 0) between the "in" place and outPoint
// without switching the object on. The "in" place is inDefault, or where the rectangle stood
// at set-up when inDefault is (0, 0).
#include "platform/math/Vector.h"
#include "platform/ui/canvas/RectTransform.h"
#include "uikit/motions/InOutMotion.h"

namespace MenuSystem::Menu::Motion {

class RectTransition : public InOutMotion<eng::Vector2> {
 public:
  RectTransition() : InOutMotion({}, eng::Ease::OutCubic, eng::Ease::InCubic, false) {}
  eng::Vector2 inDefault;
  eng::Ref<eng::RectTransform> rectTransform;
  void Init() override;

 protected:
  void Set(const eng::Vector2& v) override;
  eng::Tween To(const eng::Vector2& v) override;
};

}  // namespace MenuSystem::Menu::Motion
