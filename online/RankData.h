#pragma once
// The standings strip's shared objects: the tail that follows the car it marks.
#include "platform/engine/EngineAll.h"

class RankData : public eng::MonoBehaviour {
 public:
  // The strip of the current scene; set when created, cleared when destroyed.
  static inline eng::Ref<RankData> instance;

  eng::Ref<eng::GameObject> taleObject;  // scene value

  void Awake() override;
  void OnDestroy() override;
};
