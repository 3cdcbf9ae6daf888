#pragma once
// An extra drag of the toolkit's scroll view: moves the content by a finger movement given in
// screen pixels (where the finger is now and how far it moved), not by the current touch.
#include "platform/math/Vector.h"

namespace eng {
class UIScrollView;
}

class UIScrollViewAdditions {
 public:
  static void Drag(eng::UIScrollView& view, eng::Vector2 CurrentPos, eng::Vector2 delta);
};
