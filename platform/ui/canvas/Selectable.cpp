/*
 * Turns pointer events and the interactable flag into one state and fades the target graphic to
 * its colour. Handlers update flags and call EvaluateAndTransition, which passes the result of
 * currentSelectionState to DoStateTransition. Enabling applies the look at once, without a fade.
 */
#include "platform/ui/canvas/Selectable.h"

#include "platform/ui/canvas/Graphic.h"

namespace eng {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

// Forgets the pointer, so a later enable doesn't start out pressed or highlighted. The tint stays
// as it is until then.
void Selectable::OnDisable() {
  pointerDown_ = false;
  pointerInside_ = false;
}

void Selectable::setInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  // Otherwise a press begun earlier would show again when the control is turned back on.
  if (!on) pointerDown_ = false;
  EvaluateAndTransition();
}

// The order of the tests is the priority: a held control stays Pressed even after the pointer
// leaves it.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!interactable_) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (!IsActive() && !instant) return;
  DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition != Transition::ColorTint || !targetGraphic) return;
  Color c;
  switch (state) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  targetGraphic->CrossFadeColor(c * colors.colorMultiplier, instant ? 0 : colors.fadeDuration, true, true);
}

}  // namespace eng
