#pragma once
// Small HUD-family components on other pages: a five-digit number as sprite names, and the
// player's online high score as text.
#include <vector>

#include "platform/engine/EngineAll.h"

namespace eng {
class UISprite;
}

class numberToSprite : public eng::MonoBehaviour {
 public:
  int number = 0;
  std::vector<eng::Ref<eng::UISprite>> sprites;  // index 0 = units

  void Update() override;
};

class levelValue : public eng::MonoBehaviour {
 public:
  void Start() override;
};
