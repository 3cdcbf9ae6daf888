#pragma once
// Sets its canvas's scaleFactor for the screen: constant, or scaled from a reference
// resolution (matching width, height or a blend, or expanding/shrinking to fit).
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"

namespace eng {

class CanvasScaler : public MonoBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;

  float ComputeScaleFactor() const;
  void Handle();

 protected:
  void OnEnable() override { Handle(); }
  void Update() override { Handle(); }
};

}  // namespace eng
