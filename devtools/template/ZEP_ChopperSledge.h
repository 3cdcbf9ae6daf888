#pragma once
// A helicopter's sledge that follows the ground under its wheel collider, and keeps every
// wheel of the helicopter braked.
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/physics/WheelCollider.h"

class ZEP_ChopperSledge : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::WheelCollider> col;
  eng::Ref<eng::Transform> sledge;
  std::vector<eng::Ref<eng::WheelCollider>> allColliders;

  void Start() override;
  void Update() override;
};
