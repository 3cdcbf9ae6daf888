#pragma once
// A camera shake snippet: Shake restarts the shake on every GUI pass and at the end of every
// frame, so the camera keeps shaking at full strength around the pose it has reached.
#include "platform/engine/EngineAll.h"
#include "platform/ui/immediate/GUIBehaviour.h"

class CameraShake : public eng::GUIBehaviour {
 public:
  eng::Vector3 originPosition;
  eng::Quaternion originRotation;
  float shake_decay = 0.002f;
  float shake_intensity = 0.3f;
  float temp_shake_intensity = 0;

  void Start() override;
  void Update() override;
  void OnGUI() override { Shake(); }
  void Shake();

 private:
  eng::Coroutine EveryFrameEnd();
};
