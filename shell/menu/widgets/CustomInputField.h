#pragma once
// A text input's placeholder: shown exactly while the input on the same object is empty
// (bound to the input's change event).
#include "platform/engine/EngineAll.h"

class CustomInputField : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> defultText;
  void EnableDisable();
};
