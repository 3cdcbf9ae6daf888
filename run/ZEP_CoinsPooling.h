#pragma once
// The pickup pool of the highway: the car it places pickups ahead of, and the placement rule
// that moves a collected pickup ahead again.
#include "platform/engine/EngineAll.h"

class ZEP_CoinsPooling : public eng::MonoBehaviour {
 public:
  static eng::Ref<ZEP_CoinsPooling> _Instance;
  static ZEP_CoinsPooling* Instance();

  eng::Ref<eng::Transform> playerVehicle;

  // Moves `pickup` ahead along the road by a distance that depends on its tag and the level's
  // top speed, and switches it on.
  void SetNewPos(eng::GameObject* pickup);

  void OnDestroy() override;
};
