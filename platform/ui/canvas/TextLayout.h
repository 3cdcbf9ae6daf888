#pragma once
// Line breaking and measuring shared by the toolkit's labels and the engine UI's texts.
// Widths come from the font's metrics (see Font.h).
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/canvas/Font.h"

namespace eng {

struct TextLayout {
  // Width of one character: zero for controls and zero-width joiners, else the font's advance.
  static float CharWidth(char32_t c, const Font& font, float size, float spacingX = 0);
  static float LineWidth(std::u32string_view line, const Font& font, float size, float spacingX = 0);
  // Splits at line feeds (carriage returns are dropped) and, when maxWidth > 0, wraps each
  // paragraph at spaces so no line is wider than maxWidth; a word wider than a whole line is
  // broken between characters. Spaces at a wrap point are dropped.
  static std::vector<std::u32string> Wrap(std::u32string_view text, const Font& font, float size,
                                          float spacingX, float maxWidth);
  static std::u32string Join(const std::vector<std::u32string>& lines);
};

}  // namespace eng
