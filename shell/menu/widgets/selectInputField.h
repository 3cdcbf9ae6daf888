#pragma once
// Gives the text input on its object the focus when enabled, and mirrors what is typed into a
// label (convertTOFa, bound to the input's change event); the label shapes Persian text itself.
#include "platform/engine/EngineAll.h"

class selectInputField : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> txt;
  void OnEnable() override;
  void convertTOFa();
};
