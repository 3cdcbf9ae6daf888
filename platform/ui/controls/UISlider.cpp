/*
 * Attaches press and drag listeners to the bar and its thumb and converts the last event position
 * into a value. The background path moves the value straight to the pointer, while the thumb path
 * keeps the distance at which it was grabbed. Both ignore the controller scheme.
 */
#include "platform/ui/controls/UISlider.h"

#include "platform/ui/input/UIBoxCollider.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/input/UIEventListener.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

void UISlider::OnStart() {
  // Listens on the background only if it has a collider, else on the slider's own object.
  GameObject* bg = backgroundWidget && backgroundWidget->gameObject()->GetComponent<UIBoxCollider>()
                       ? backgroundWidget->gameObject()
                       : gameObject();
  // The listeners sit on other objects too, so they hold a reference they can test rather than a
  // bare `this`.
  Ref<UISlider> self(this);
  auto* bgl = UIEventListener::Get(bg);
  bgl->onPress += [self](GameObject* g, bool p) {
    if (self) self->OnPressBackground(g, p);
  };
  bgl->onDrag += [self](GameObject* g, Vector2 d) {
    if (self) self->OnDragBackground(g, d);
  };
  // A thumb that is the foreground's own transform gets no separate handling.
  if (thumb && thumb->gameObject()->GetComponent<UIBoxCollider>() &&
      (!foregroundWidget || thumb.get() != foregroundWidget->transform())) {
    auto* fgl = UIEventListener::Get(thumb->gameObject());
    fgl->onPress += [self](GameObject* g, bool p) {
      if (self) self->OnPressForeground(g, p);
    };
    fgl->onDrag += [self](GameObject* g, Vector2 d) {
      if (self) self->OnDragForeground(g, d);
    };
  }
}

void UISlider::OnPressBackground(GameObject*, bool isPressed) {
  if (UICamera::currentScheme == UICamera::ControlScheme::Controller) return;
  setValue(ScreenToValue(UICamera::lastEventPosition));
  // The release position is applied first, so onDragFinished listeners read the final value.
  if (!isPressed) onDragFinished.Invoke();
}

void UISlider::OnDragBackground(GameObject*, Vector2) {
  if (UICamera::currentScheme == UICamera::ControlScheme::Controller) return;
  setValue(ScreenToValue(UICamera::lastEventPosition));
}

void UISlider::OnPressForeground(GameObject*, bool isPressed) {
  if (UICamera::currentScheme == UICamera::ControlScheme::Controller) return;
  if (isPressed)
    offset_ = foregroundWidget ? value() - ScreenToValue(UICamera::lastEventPosition) : 0;
  else
    onDragFinished.Invoke();
}

void UISlider::OnDragForeground(GameObject*, Vector2) {
  if (UICamera::currentScheme == UICamera::ControlScheme::Controller) return;
  setValue(offset_ + ScreenToValue(UICamera::lastEventPosition));
}

}  // namespace eng
