#pragma once
// On each intro button: tells the slide controller which way the press goes, then steps.
#include "platform/engine/EngineAll.h"

class ClickType : public eng::MonoBehaviour {
 public:
  eng::GameObject* buttons = nullptr;  // the object carrying Pre_Next

  // isNext = (this button's object is named "Next").
  void Type();
};
