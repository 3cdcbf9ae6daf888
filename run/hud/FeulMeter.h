#pragma once
// The HUD's battery needle and its low-battery warning.
#include "platform/engine/EngineAll.h"

namespace eng {
class Image;
}

class FeulMeter : public eng::MonoBehaviour {
 public:
  static inline float minAngle = 40, maxAngle = -55;
  static inline eng::Ref<FeulMeter> thisFeulMeter;  // the live needle

  eng::Ref<eng::Image> lowFeul;  // shown below 25
  float currentFeul = 0;

  // Turns the live needle: `min` points to minAngle, `max` to maxAngle (clamped between).
  static void ShowFeul(float feul, float min, float max);

  void Start() override;
  void Update() override;
};
