#pragma once
// Clips the engine UI below it to its rectangle: pointers only hit what lies inside.
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"

namespace eng {

class RectTransform;
class UICamera;

class RectMask2D : public MonoBehaviour {
 public:
  RectTransform* rectTransform() const;
  bool IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) const;
};

}  // namespace eng
