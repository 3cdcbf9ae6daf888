#pragma once
// Scales its object between the "in" scale (taken at set-up) and outPoint.
#include "platform/math/Vector.h"
#include "uikit/motions/InOutMotion.h"

namespace MenuSystem::Menu::Motion {

class ScaleMotion : public InOutMotion<eng::Vector3> {
 public:
  ScaleMotion() : InOutMotion({1, 1, 1}, eng::Ease::Linear, eng::Ease::Linear, true) {}
  void Init() override;

 protected:
  void Set(const eng::Vector3& v) override;
  eng::Tween To(const eng::Vector3& v) override;
};

}  // namespace MenuSystem::Menu::Motion
