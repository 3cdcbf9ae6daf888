#pragma once
// Moves its object (local position) between the "in" place (taken at set-up) and outPoint.
#include "platform/math/Vector.h"
#include "uikit/motions/InOutMotion.h"

namespace MenuSystem::Menu::Motion {

class Transition : public InOutMotion<eng::Vector3> {
 public:
  Transition() : InOutMotion({}, eng::Ease::Linear, eng::Ease::Linear, true) {}
  void Init() override;

 protected:
  void Set(const eng::Vector3& v) override;
  eng::Tween To(const eng::Vector3& v) override;
};

}  // namespace MenuSystem::Menu::Motion
