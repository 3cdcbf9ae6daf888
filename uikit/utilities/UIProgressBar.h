#pragma once
// The game's progress bar: starts showing its value without notifying its change listeners,
// and keeps edited values in range.
#include "platform/ui/controls/UIProgressBar.h"

class UIProgressBar : public eng::UIProgressBar {
 public:
  // Editor edits: value into 0..1, a negative step count raised to 0 (no upper cap).
  void OnValidate();

 protected:
  void Start() override;
};
