#pragma once
// A logging probe of the start-up order: what it logs when created and on its first frame.
#include <string_view>

#include "platform/engine/EngineAll.h"

class NewBehaviourScript : public eng::MonoBehaviour {
 public:
  bool mainFlag = false;
  bool flag = false;

  void Awake() override;
  void Start() override;
  void MTD(std::string_view looog);
};
