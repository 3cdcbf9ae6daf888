/*
 * Finds the enclosing rectangles and root, and multiplies alphas on the way up.
 */
#include "platform/ui/widgets/UIRect.h"

#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/widgets/UIRoot.h"

namespace eng {

float UIRect::CalculateFinalAlpha() const {
  const UIRect* p = parent();
  // Own alpha 0.5 under a parent whose final alpha is 0.5 gives 0.25.
  return p ? p->CalculateFinalAlpha() * alpha() : alpha();
}

UIRect* UIRect::parent() const {
  // Starting at this object would find this rectangle itself.
  Transform* t = transform() ? transform()->parent() : nullptr;
  return t ? NGUITools::FindInParents<UIRect>(t->gameObject()) : nullptr;
}

UIRoot* UIRect::root() const { return NGUITools::FindInParents<UIRoot>(gameObject()); }

}  // namespace eng
