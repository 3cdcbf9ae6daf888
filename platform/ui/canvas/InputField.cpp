/*
 * Edits and filters text for one focused field at a time, held in a file-wide reference. Typing,
 * Backspace and setText all meet in apply, which validates the whole text, stores it, refreshes
 * the label and then notifies. ProcessKeys routes the pressed keys to the focused field. Focus
 * ends with onEndEdit when the field is deactivated, but silently when it is disabled, found
 * inactive or reset.
 */
#include "platform/ui/canvas/InputField.h"

#include "platform/engine/Input.h"
#include "platform/text/Utf8.h"
#include "platform/ui/canvas/Graphic.h"
#include "platform/ui/canvas/Text.h"

namespace eng {

namespace {
Ref<InputField> g_focused;

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Letters of other scripts count as letters (a Persian name is a name).
bool isLetter(char32_t c) { return isAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != kReplacementChar); }
}  // namespace

InputField* InputField::focused() { return g_focused.get(); }
void InputField::ResetFocus() { g_focused.reset(); }
bool InputField::isFocused() const { return g_focused.get() == this; }

std::string InputField::Validate(std::string_view in) const {
  std::u32string src = Utf8ToUtf32(in), out;
  for (char32_t c : src) {
    if ((c == U'\n' || c == U'\r') && lineType == LineType::SingleLine) continue;
    bool ok = true;
    switch (contentType) {
      case ContentType::IntegerNumber:
        // The sign test looks at what has been accepted so far, not at the input position: "a-5"
        // becomes "-5", while "5-3" becomes "53".
        ok = isDigit(c) || (c == U'-' && out.empty());
        break;
      case ContentType::DecimalNumber:
        // Only the first point is kept, so "1.2.3" becomes "1.23".
        ok = isDigit(c) || (c == U'-' && out.empty()) || (c == U'.' && out.find(U'.') == std::u32string::npos);
        break;
      case ContentType::Pin:
        ok = isDigit(c);
        break;
      case ContentType::Alphanumeric:
        ok = isDigit(c) || isLetter(c);
        break;
      case ContentType::Name:
        ok = isLetter(c) || c == U' ' || c == U'\'';
        break;
      case ContentType::EmailAddress:
        ok = c < 0x80 && c > 0x20 && c != U'"' && c != U'(' && c != U')' && c != U',' && c != U';' && c != U'<' &&
             c != U'>' && c != U'[' && c != U']' && c != U'\\';
        break;
      default:
        break;
    }
    if (!ok) continue;
    // Checked after the filter, so rejected characters do not use up the limit.
    if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
    out.push_back(c);
  }
  return Utf32ToUtf8(out);
}

void InputField::apply(std::string_view t, bool notify) {
  std::string v = Validate(t);
  // The comparison uses the validated text: typing a letter into a number field changes nothing
  // and raises no event.
  if (v == text_) return;
  text_ = std::move(v);
  // Text and label are both updated before listeners run, so a listener reads the new state.
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::setText(std::string_view t) { apply(t, true); }
void InputField::SetTextWithoutNotify(std::string_view t) { apply(t, false); }

void InputField::UpdateLabel() {
  if (textComponent) {
    bool hidden = contentType == ContentType::Password || contentType == ContentType::Pin;
    // One star per code point, not per byte, so a two-byte letter shows as one star.
    textComponent->setText(hidden ? std::string(Utf8ToUtf32(text_).size(), '*') : text_);
  }
  if (placeholder) placeholder->setEnabled(text_.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  if (isFocused()) g_focused.reset();
  Selectable::OnDisable();
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  // The previous field ends its edit, and its onEndEdit runs, before focus moves here.
  if (g_focused && g_focused.get() != this) g_focused->DeactivateInputField();
  g_focused = this;
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  // Focus is released before the event, so a listener sees the field unfocused and can activate it
  // again.
  g_focused.reset();
  onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string_view utf8) {
  if (!isFocused() || readOnly) return;
  setText(text_ + SanitizeUtf8(utf8));
}

void InputField::Backspace() {
  if (!isFocused() || readOnly || text_.empty()) return;
  std::u32string s = Utf8ToUtf32(text_);
  // Removes one code point; a letter followed by a combining mark loses just the mark.
  s.pop_back();
  setText(Utf32ToUtf8(s));
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::ProcessKeys() {
  InputField* f = focused();
  if (!f) return;
  if (!f->IsActive()) {
    g_focused.reset();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Backspace)) f->Backspace();
  if (Input::GetKeyDown(KeyCode::Return)) {
    // Only MultiLineNewline takes Return as text; MultiLineSubmit ends the edit just as SingleLine
    // does.
    if (f->lineType == LineType::MultiLineNewline)
      f->AppendText("\n");
    else
      f->DeactivateInputField();
  }
}

}  // namespace eng
