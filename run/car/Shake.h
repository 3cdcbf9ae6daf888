#pragma once
// The speed shake of a camera rig: jitters around a remembered position in proportion to the
// player car's speed while it is on.
#include "platform/engine/EngineAll.h"

class Shake : public eng::MonoBehaviour {
 public:
  float amount = 1;
  float speed = 0.5f;
  bool shakeOn = false;
  float shakePower = 0.1f;
  eng::Vector3 originPosition;

  void Start() override;
  void Update() override;
  void ShakeCameraOn(float power);
  void ShakeCameraOff();
};
