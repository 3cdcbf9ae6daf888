#pragma once
// A trigger that removes a road piece once the player's car reaches it, and then itself.
#include "platform/engine/EngineAll.h"

class RoadRemover : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> road;
  void OnTriggerEnter(eng::Collider* other) override;
};
