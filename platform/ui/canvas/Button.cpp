/*
 * Left clicks and calls from code pass the same check before onClick fires.
 */
#include "platform/ui/canvas/Button.h"

namespace eng {

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::Press() {
  // A refused press is dropped, not queued.
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace eng
