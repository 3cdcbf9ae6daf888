#pragma once
// The mountain backdrop: its texture scrolls with the player car's speed.
#include "platform/engine/EngineAll.h"

namespace eng {
class Renderer;
}

class skyParalax : public eng::MonoBehaviour {
 public:
  // The in-run menu sets 0 while a solo run is paused and 0.3 when it resumes.
  static inline float mountainSpeedFactor = 0.3f;

  float mountainPos = 1;
  float Speed = 1;  // the last step
  eng::Ref<eng::Renderer> montainRender;

  void Start() override;
  void Update() override;
};
