/*
 * Sets the slide controller's direction from the pressed button's object name.
 */
#include "shell/intro/ClickType.h"

#include "shell/intro/Pre_Next.h"

void ClickType::Type() {
  if (!buttons) return;
  if (auto* controller = buttons->GetComponent<Pre_Next>()) controller->isNext = gameObject()->name() == "Next";
}
