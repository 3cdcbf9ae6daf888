/*
 * Works out a scale from the screen size and hands it, with referencePixelsPerUnit, to the root
 * canvas on the same object, laying that canvas out again only when either value changed.
 */
#include "platform/ui/canvas/CanvasScaler.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/ui/canvas/Canvas.h"

namespace eng {

float CanvasScaler::ComputeScaleFactor() const {
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor;
  float w = static_cast<float>(Mathf::Max(Screen::width, 1)), h = static_cast<float>(Mathf::Max(Screen::height, 1));
  float rw = Mathf::Max(referenceResolution.x, 1.0f), rh = Mathf::Max(referenceResolution.y, 1.0f);
  switch (screenMatchMode) {
    // The smaller ratio keeps the whole reference area on screen.
    case ScreenMatchMode::Expand: return Mathf::Min(w / rw, h / rh);
    case ScreenMatchMode::Shrink: return Mathf::Max(w / rw, h / rh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending logarithms lets opposite ratios cancel: 2 for width and 0.5 for height at a match of
  // 0.5 give 1, where a plain average gives 1.25.
  float logW = std::log2(w / rw), logH = std::log2(h / rh);
  return std::pow(2.0f, Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(matchWidthOrHeight)));
}

void CanvasScaler::Handle() {
  auto* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas()) return;
  float s = ComputeScaleFactor();
  if (canvas->scaleFactor != s || canvas->referencePixelsPerUnit != referencePixelsPerUnit) {
    canvas->scaleFactor = s;
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
    canvas->UpdateLayout();
  }
}

}  // namespace eng
