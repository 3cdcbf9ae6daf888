#pragma once
// On a road segment: when the player's car reaches the segment, one beat of the fence builder,
// with the pieces laid `fenceTileOffset` from the segment's start. The segments leapfrog, so
// the beats keep coming one segment apart for as long as the car drives.
#include "platform/engine/EngineAll.h"

class fencePooling;

class FenceBeat : public eng::MonoBehaviour {
 public:
  eng::Ref<fencePooling> fence;  // the scene's fence builder; found when unset
  void OnTriggerEnter(eng::Collider* other) override;
};
