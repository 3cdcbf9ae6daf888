#pragma once
// The HUD's speedometer: 17 lamps (one lit for the speed's 20 km/h band) and a radial fill.
#include <vector>

#include "platform/engine/EngineAll.h"

namespace eng {
class Animator;
class Image;
}  // namespace eng

class SpeedoMeter : public eng::MonoBehaviour {
 public:
  float speedometerSpeed = 0;  // the shown speed
  std::vector<eng::Ref<eng::Animator>> lamps;  // 17 lamps, states "SpeedLightAnimationOn"/"Off"
  float speedMeterBallance = 1;                // scene value: car speed / this = shown speed
  eng::Ref<eng::Image> speedCircle;            // radial fill, full at 500

  void Update() override;
};
