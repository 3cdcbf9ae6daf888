/*
 * Toggles the placeholder object from the input's current text; without an input or placeholder
 * nothing changes.
 */
#include "shell/menu/widgets/CustomInputField.h"

#include "platform/ui/canvas/InputField.h"

void CustomInputField::EnableDisable() {
  auto* input = GetComponent<eng::InputField>();
  if (input && defultText) defultText->SetActive(input->text().empty());
}
