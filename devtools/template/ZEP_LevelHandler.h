#pragma once
// The mode buttons: a mode not owned shows its price label and cannot be pressed. The first
// two modes are owned from the start.
#include <vector>

#include "platform/engine/EngineAll.h"

class ZEP_LevelHandler : public eng::MonoBehaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> modes;
  std::vector<eng::Ref<eng::GameObject>> levels;  // kept for the scenes that fill it

  void Awake() override;
  void Start() override { Check(); }
  void Check();
  void Purchase(int index);
};
