#pragma once
// A countdown and slider test: the text counts seconds down from `time`; the slider on the
// same object rises by 0.01 every 1.8 s, 180 times.
#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Text.h"

class FillTest : public eng::MonoBehaviour {
 public:
  float time = 180;
  eng::Ref<eng::Text> timer;

  void Start() override;
  void Update() override;

 private:
  eng::Coroutine Fill();
};
