#pragma once
// The engine UI's button: a click on it (press and release over it without the press being
// taken over by a drag) calls onClick while it is active and interactable.
#include "platform/ui/canvas/Selectable.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UnityEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  // Clicks it from code (same rules as a pointer click).
  void Press();
};

}  // namespace eng
