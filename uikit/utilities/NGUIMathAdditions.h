#pragma once
// Additions to the toolkit's math utilities.
#include "platform/math/Bounds.h"

namespace eng {
class Transform;
}

class NGUIMathAdditions {
 public:
  // World box of the enabled widgets on t's own object (children not counted). No transform:
  // a zero box at the origin; no widget: a zero box at t's position. With widgets but none
  // enabled the box is inverted (min above max); `valid` tells the caller so.
  static eng::Bounds CalculateAbsoluteWidgetBoundsWithOutChildren(const eng::Transform* t, bool* valid = nullptr);
};
