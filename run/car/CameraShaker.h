#pragma once
// Shakes its object's local position around its parent for a number of steps (or for as long
// as the object is on, with isShaking), unless the run is over.
#include "platform/engine/EngineAll.h"

class CameraShaker : public eng::MonoBehaviour {
 public:
  bool isShaking = false;
  int _duration = 0;  // shake steps
  float _magnitude = 0;

  void Start() override;
  void Shaker(int duration, float magnitude);

 private:
  eng::Coroutine Shaking(int duration, float magnitude);
};
