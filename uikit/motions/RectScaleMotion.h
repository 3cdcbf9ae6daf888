#pragma once
// Scales its UI rectangle between the "in" scale (taken at set-up) and outPoint without
// switching the object on.
#include "platform/math/Vector.h"
#include "platform/ui/canvas/RectTransform.h"
#include "uikit/motions/InOutMotion.h"

namespace MenuSystem::Menu::Motion {

class RectScaleMotion : public InOutMotion<eng::Vector3> {
 public:
  RectScaleMotion() : InOutMotion({1, 1, 1}, eng::Ease::OutCubic, eng::Ease::InCubic, false) {}
  eng::Ref<eng::RectTransform> rectTransform;
  void Init() override;

 protected:
  void Set(const eng::Vector3& v) override;
  eng::Tween To(const eng::Vector3& v) override;
};

}  // namespace MenuSystem::Menu::Motion
