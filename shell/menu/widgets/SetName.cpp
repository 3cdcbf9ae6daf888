/*
 * Copies the nickname into the label on each enable, so a later change shows only after the next
 * enable.
 */
#include "shell/menu/widgets/SetName.h"

#include "platform/ui/canvas/Text.h"
#include "shell/UserDataInit.h"

void SetName::OnEnable() {
  if (auto* label = GetComponent<eng::Text>()) label->setText(UserDataInit::playerNickName);
}
