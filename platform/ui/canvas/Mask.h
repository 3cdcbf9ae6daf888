#pragma once
// Clips the engine UI below it to the graphic on its object (its rectangle); the graphic
// itself is drawn only with showMaskGraphic.
#include "platform/ui/canvas/RectMask2D.h"

namespace eng {

class Mask : public RectMask2D {
 public:
  bool showMaskGraphic = true;
};

}  // namespace eng
