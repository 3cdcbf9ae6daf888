#pragma once
// A free-look helper of the camera rigs; it computes its angles and applies them to nothing.
#include "platform/engine/EngineAll.h"

class MouseLook : public eng::MonoBehaviour {
 public:
  bool freeCam = false;
  float sensitivityX = 1, sensitivityY = 1;
  float minimumX = -30, maximumX = 30;
  float minimumY = -30, maximumY = 30;
  float rotationY = 0, rotationX = 0;

  void FixedUpdate() override;

 private:
  eng::Vector3 lastMouse_;
  bool hasLast_ = false;
};
