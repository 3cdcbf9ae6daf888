#pragma once
// Bounds of a toolkit widget together with the widgets below it.
#include "platform/math/Bounds.h"

namespace eng {
class Transform;
class UIWidget;
}  // namespace eng

class UIHelpers {
 public:
  // The box, in the space of RelativeTransform, around `widget` and (unless ignoreChilds) the
  // widgets below it; a child without a widget hides everything under it. With
  // ignoreDeactives, children not active in the scene are left out.
  static eng::Bounds GetWholeBounds(const eng::UIWidget* widget, const eng::Transform* RelativeTransform,
                                    bool ignoreChilds, bool ignoreDeactives);
};
