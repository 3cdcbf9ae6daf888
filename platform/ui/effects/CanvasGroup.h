#pragma once
// An alpha for a whole UI subtree: every engine UI graphic on this object or below is drawn
// with its alpha multiplied by this group's (and by every group above it).
#include "platform/engine/MonoBehaviour.h"

namespace eng {

class GameObject;

class CanvasGroup : public MonoBehaviour {
 public:
  float alpha = 1;

  // The product of the alphas of the enabled groups on `go` and its parents; 1 without any.
  static float GroupAlpha(const GameObject* go);
};

}  // namespace eng
