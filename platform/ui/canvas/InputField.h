#pragma once
// The engine UI's text input. A click focuses it; while focused, typed text (AppendText, from
// the keyboard driver) and Backspace edit it and Return ends the edit (onEndEdit). The text is
// kept to the content type (numbers, PIN, letters and digits...) and to characterLimit code
// points (0: no limit); textComponent shows it (as '*' for passwords and PINs) and the
// placeholder shows while it is empty. Every change calls onValueChanged.
#include <string>
#include <string_view>

#include "platform/ui/canvas/Selectable.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType {
    Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin, Custom
  };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;
  bool readOnly = false;
  UnityEvent<std::string> onValueChanged;
  UnityEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (kept to the content type and limit) and notifies.
  void setText(std::string_view t);
  void SetTextWithoutNotify(std::string_view t);

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();
  // Typing into it while it is focused.
  void AppendText(std::string_view utf8);
  void Backspace();

  void OnPointerClick(PointerEventData& e) override;

  // The focused field, or null.
  static InputField* focused();
  // Called by the UI input dispatcher: Backspace and Return for the focused field.
  static void ProcessKeys();
  static void ResetFocus();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void UpdateLabel();
  std::string Validate(std::string_view text) const;

 private:
  void apply(std::string_view t, bool notify);
  std::string text_;
};

}  // namespace eng
