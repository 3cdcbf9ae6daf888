#pragma once
// Shows one of two canvases by flavour on its first frame: the store flavour hides
// `commonCanvas`, the default flavour hides `googleCanvas`.
#include "platform/engine/EngineAll.h"

class Googlestate : public eng::MonoBehaviour {
 public:
  eng::GameObject* commonCanvas = nullptr;
  eng::GameObject* googleCanvas = nullptr;

  void Start() override;
};
