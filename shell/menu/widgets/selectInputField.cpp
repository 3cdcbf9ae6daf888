/*
 * Focuses the input when its object is enabled and copies its text to the label under txt, doing
 * nothing when a needed component is missing.
 */
#include "shell/menu/widgets/selectInputField.h"

#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/Text.h"

void selectInputField::OnEnable() {
  if (auto* input = GetComponent<eng::InputField>()) input->ActivateInputField();
}

void selectInputField::convertTOFa() {
  auto* input = GetComponent<eng::InputField>();
  eng::Text* label = txt ? txt->GetComponent<eng::Text>() : nullptr;
  if (input && label) label->setText(input->text());
}
