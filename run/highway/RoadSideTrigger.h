#pragma once
// Side barriers of a road piece: they stand only in a bot race.
#include "platform/engine/EngineAll.h"

class RoadSideTrigger : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> leftCollision, rightCollision;
  void Start() override;
};
