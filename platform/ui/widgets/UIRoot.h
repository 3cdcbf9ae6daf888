#pragma once
// The top of a toolkit UI: scales its object so that the UI's virtual screen (activeHeight
// units tall) fills the height of a UI camera with orthographic size 1. Widget sizes and
// positions below it are then in virtual pixels.
#include "platform/engine/MonoBehaviour.h"

namespace eng {

class UIRoot : public MonoBehaviour {
 public:
  enum class Scaling { Flexible, Constrained, ConstrainedOnMobiles };

  Scaling scalingStyle = Scaling::Flexible;
  int manualWidth = 1280;
  int manualHeight = 720;
  int minimumHeight = 320;
  int maximumHeight = 1536;
  bool fitWidth = false;
  bool fitHeight = true;
  bool shrinkPortraitUI = false;

  Scaling activeScaling() const;
  // Height of the virtual screen in UI units.
  int activeHeight() const;
  // UI units per screen pixel.
  float pixelSizeAdjustment() const;
  static float GetPixelSizeAdjustment(const GameObject* go);
  // Applies the scale for the current screen size.
  void UpdateScale();

 protected:
  void Awake() override { UpdateScale(); }
  void Start() override { UpdateScale(); }
  void Update() override { UpdateScale(); }
};

}  // namespace eng
