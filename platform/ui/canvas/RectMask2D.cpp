/*
 * Tests pointer positions against the mask's own rectangle; an object whose transform is not a
 * RectTransform masks nothing, so every point is valid there.
 */
#include "platform/ui/canvas/RectMask2D.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/canvas/RectTransform.h"

namespace eng {

RectTransform* RectMask2D::rectTransform() const { return dynamic_cast<RectTransform*>(gameObject()->transform()); }

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) const {
  const RectTransform* rt = rectTransform();
  return !rt || RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

}  // namespace eng
