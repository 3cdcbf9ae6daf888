/*
 * Holds the flags and colours from which a control's look is worked out. The state itself is not
 * stored: it is computed from interactable_, pointerDown_ and pointerInside_, so code that changes
 * one of these has to call EvaluateAndTransition for the look to follow.
 */
#pragma once
// Base of the engine UI's controls (buttons, sliders, text inputs): interactable or not, and
// a look per state (normal, highlighted under the mouse, pressed, disabled) shown by tinting
// the target graphic.
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Color.h"
#include "platform/ui/canvas/EventSystem.h"

namespace eng {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class Selectable : public MonoBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // The base DoStateTransition acts on ColorTint alone; with other values the look changes only if
  // an override handles them.
  enum class Transition { None, ColorTint, SpriteSwap, Animation };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // When left empty, Awake fills it from the Graphic found by GetComponent.
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const { return interactable_; }
  bool IsActive() const { return isActiveAndEnabled(); }
  SelectionState currentSelectionState() const;
  // Tracks enter and exit even while the control is not interactable, whereas pointerDown_ is set
  // only on an active, interactable one.
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // An instant call also goes through on an inactive control and skips the fade.
  void EvaluateAndTransition(bool instant = false);
  virtual void DoStateTransition(SelectionState state, bool instant);

  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace eng
