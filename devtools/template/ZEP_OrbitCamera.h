#pragma once
// The showroom camera: circles its target without input, smoothly.
#include "platform/engine/EngineAll.h"

class ZEP_OrbitCamera : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Transform> target;
  float distance = 10;
  float xSpeed = 5;
  float ySpeed = 120;  // kept for the scenes that set it; the orbit needs no input
  float yMinLimit = -20;
  float yMaxLimit = 80;
  float x = 0, y = 0, smoothX = 0, smoothY = 0;

  void Start() override;
  void LateUpdate() override;
};
