#pragma once
// The engine UI's text: laid out in its rectangle (wrapped unless horizontalOverflow is
// Overflow, cut at the bottom unless verticalOverflow is Overflow), aligned by `alignment`,
// one quad per visible character in its mesh. Malformed UTF-8 is kept as U+FFFD.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/canvas/Font.h"
#include "platform/ui/canvas/Graphic.h"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string_view t);
  const std::shared_ptr<const Font>& font() const { return font_; }
  void setFont(std::shared_ptr<const Font> f);
  // By name; an unknown name logs a line and keeps the default font.
  void setFont(std::string_view name);
  int fontSize() const { return fontSize_; }
  void setFontSize(int s);
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a);
  HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
  void setHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vOverflow_; }
  void setVerticalOverflow(VerticalWrapMode m);
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float s);
  FontStyle fontStyle = FontStyle::Normal;

  // The lines as laid out in the current rectangle.
  std::vector<std::string> lines() const;
  // Size the text needs without wrapping (width) and with the current wrapping (height).
  float preferredWidth() const;
  float preferredHeight() const;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::vector<std::u32string> layout() const;
  std::string text_;
  std::shared_ptr<const Font> font_ = Font::Default();
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1;
};

}  // namespace eng
