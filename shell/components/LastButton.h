#pragma once
// Remembers the name of the last button pressed (bound to the button's click).
#include <string>

#include "platform/engine/EngineAll.h"

class LastButton : public eng::MonoBehaviour {
 public:
  static inline std::string lastButtonName;
  void OnClick() { lastButtonName = gameObject()->name(); }
};
