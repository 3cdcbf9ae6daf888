/*
 * Switches both objects off before switching one back on, so at most one is left shown; either
 * reference may be unset.
 */
#include "uikit/utilities/UIDirection.h"

#include "platform/text/Localization.h"

void UIDirection::OnEnable() {
  if (left) left->SetActive(false);
  if (right) right->SetActive(false);
  const bool ltr = eng::Localization::Instance().GetTranslation(eng::Localization::kDirectionKey) == "LTR";
  if (eng::GameObject* shown = ltr ? left.get() : right.get()) shown->SetActive(true);
}
