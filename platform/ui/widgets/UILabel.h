#pragma once
// The toolkit's text widget. Setting the text, font, size or layout marks it changed; the text
// is then processed (wrapped into the label's rectangle, shrunk, clamped or the rectangle
// resized, by the overflow method) before it is next read or drawn. The result,
// processedText, is what the renderer draws. Malformed UTF-8 is kept as U+FFFD.
//
// The game adds to every label through the static hooks: onPostProcessText runs right after
// wrapping and may replace the processed text (the Persian shaper does); onApplySettings runs
// when the printer's settings are made (an alignment of the game's own, such as by writing
// direction, is turned into one the printer knows); onLabelEnabled/onLabelDisabled run after
// the label's own enable and disable steps.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/canvas/Font.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

struct NGUIText {
  // The game's own values may follow (they are resolved through UILabel::onApplySettings).
  enum class Alignment : int { Automatic = 0, Left = 1, Center = 2, Right = 3, Justified = 4 };

  // What the text printer reads when it lays a label out.
  struct Settings {
    std::shared_ptr<const Font> font;
    int fontSize = 16;
    Alignment alignment = Alignment::Left;
    float rectWidth = 0, rectHeight = 0;
    float spacingX = 0, spacingY = 0;
    int maxLines = 0;
    bool multiLine = true;
  };
};

class UILabel : public UIWidget {
 public:
  enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
  enum class Effect { None, Shadow, Outline, Outline8 };

  const std::string& text() const { return text_; }
  void setText(std::string_view text);

  const std::shared_ptr<const Font>& trueTypeFont() const { return font_; }
  void setTrueTypeFont(std::shared_ptr<const Font> font);
  // By name; an unknown name logs a line and keeps the default font.
  void setTrueTypeFont(std::string_view name);

  int fontSize() const { return fontSize_; }
  void setFontSize(int size);
  NGUIText::Alignment alignment() const { return alignment_; }
  void setAlignment(NGUIText::Alignment a);
  Overflow overflowMethod() const { return overflow_; }
  void setOverflowMethod(Overflow o);
  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool on);
  int maxLineCount() const { return maxLines_; }
  void setMaxLineCount(int n);
  float spacingX() const { return spacingX_; }
  float spacingY() const { return spacingY_; }
  void setSpacing(float x, float y);

  Effect effectStyle = Effect::None;
  Color effectColor = Color::black();
  Vector2 effectDistance{1, 1};

  // The text as drawn: wrapped, clamped, and passed through onPostProcessText.
  const std::string& processedText();
  // Size of the processed text in local units.
  Vector2 printedSize();
  // The font size used after shrinking.
  int finalFontSize();
  // The printer's settings for this label now (alignment resolved, the hook applied).
  NGUIText::Settings printSettings();

  // Processes the text when something changed since the last time.
  void UpdateIfChanged();
  void MakePixelPerfect() override;

  static std::function<void(UILabel&, std::string&)> onPostProcessText;
  static std::function<void(UILabel&, NGUIText::Settings&)> onApplySettings;
  static std::function<void(UILabel&)> onLabelEnabled;
  static std::function<void(UILabel&)> onLabelDisabled;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  virtual void ProcessText();

 private:
  std::string text_;
  std::shared_ptr<const Font> font_ = Font::Default();
  int fontSize_ = 16;
  NGUIText::Alignment alignment_ = NGUIText::Alignment::Automatic;
  Overflow overflow_ = Overflow::ShrinkContent;
  bool multiLine_ = true;
  int maxLines_ = 0;
  float spacingX_ = 0, spacingY_ = 0;

  std::string processed_;
  Vector2 printed_;
  int finalSize_ = 16;
};

}  // namespace eng
