#pragma once
// The quality choice inside the pause menu's quality panel: three buttons that store
// "QualityLevel" and set the engine's quality level, each with a mark showing the current one.
#include "platform/engine/EngineAll.h"

class InGameQuality : public eng::MonoBehaviour {
 public:
  // The marks of the three buttons (each object carries an image).
  eng::Ref<eng::GameObject> low, medium, high;

  void Start() override { ToggleButtonAlpha(); }
  void OnClickLowButton() { Choose(0); }
  void OnClickMediumButton() { Choose(1); }
  void OnClickHighButton() { Choose(2); }
  // Marks the stored level ("QualityLevel", 0 when absent); other values change nothing.
  void ToggleButtonAlpha();

 private:
  void Choose(int level);
};
