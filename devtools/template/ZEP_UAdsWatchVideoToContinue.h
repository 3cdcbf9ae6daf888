#pragma once
// The continue-by-video panel; hidden for good when the settings switch it off.
#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Text.h"

class ZEP_UAdsWatchVideoToContinue : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> content;
  float counter = 6;
  eng::Ref<eng::Text> counterText;

  void Start() override;
};
