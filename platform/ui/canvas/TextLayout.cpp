/*
 * Splits text into lines by a greedy word wrap, using one advance for all characters that have a
 * width. Wrap cuts the text at line feeds and gives each paragraph to wrapParagraph, which
 * measures with the same CharWidth and LineWidth that callers use for placing.
 */
#include "platform/ui/canvas/TextLayout.h"

namespace eng {

float TextLayout::CharWidth(char32_t c, const Font& font, float size, float spacingX) {
  // Control characters, zero-width marks and the byte order mark take no room, not even spacingX.
  if (c < 0x20 || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF) return 0;
  return font.advance() * size + spacingX;
}

float TextLayout::LineWidth(std::u32string_view line, const Font& font, float size, float spacingX) {
  float w = 0;
  for (char32_t c : line) w += CharWidth(c, font, size, spacingX);
  return w;
}

namespace {

void wrapParagraph(std::u32string_view para, const Font& font, float size, float spacingX,
                   float maxWidth, std::vector<std::u32string>& out) {
  if (maxWidth <= 0) {
    out.emplace_back(para);
    return;
  }
  std::u32string line;
  float lineW = 0;
  size_t i = 0;
  bool any = false;
  while (i < para.size()) {
    // Next word (with no spaces) and the spaces before it.
    size_t spaceStart = i;
    while (i < para.size() && para[i] == U' ') ++i;
    std::u32string_view spaces = para.substr(spaceStart, i - spaceStart);
    size_t wordStart = i;
    while (i < para.size() && para[i] != U' ') ++i;
    std::u32string_view word = para.substr(wordStart, i - wordStart);
    float spacesW = TextLayout::LineWidth(spaces, font, size, spacingX);
    float wordW = TextLayout::LineWidth(word, font, size, spacingX);
    if (line.empty() && !any) {
      // Leading spaces of a paragraph are kept.
      line.append(spaces);
      lineW += spacesW;
    } else if (lineW + spacesW + wordW <= maxWidth + 1e-3f) {
      line.append(spaces);
      // A word that doesn't fit starts a new line and the spaces before it are dropped; trailing
      // spaces that don't fit are dropped too.
      lineW += spacesW;
    } else if (!word.empty()) {
      out.push_back(line);
      line.clear();
      lineW = 0;
    }
    any = true;
    // Place the word, breaking it when it is wider than a whole line.
    for (char32_t c : word) {
      float cw = TextLayout::CharWidth(c, font, size, spacingX);
      // With room for 5 characters, "ab cdefghi" becomes "ab", "cdefg", "hi". The check for an
      // empty line lets a character wider than the limit stand alone instead of pushing blank
      // lines.
      if (lineW + cw > maxWidth + 1e-3f && !line.empty()) {
        out.push_back(line);
        line.clear();
        lineW = 0;
      }
      line.push_back(c);
      lineW += cw;
    }
  }
  // Also runs for an empty paragraph, which keeps blank lines.
  out.push_back(line);
}

}  // namespace

std::vector<std::u32string> TextLayout::Wrap(std::u32string_view text, const Font& font, float size,
                                             float spacingX, float maxWidth) {
  std::vector<std::u32string> out;
  std::u32string para;
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      wrapParagraph(para, font, size, spacingX, maxWidth, out);
      para.clear();
    } else {
      para.push_back(c);
    }
  }
  // The last paragraph has no line feed after it, so empty text still gives one empty line.
  wrapParagraph(para, font, size, spacingX, maxWidth, out);
  return out;
}

// Wrapped breaks become line feeds as well, so spaces dropped by Wrap are not restored.
std::u32string TextLayout::Join(const std::vector<std::u32string>& lines) {
  std::u32string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out.push_back(U'\n');
    out += lines[i];
  }
  return out;
}

}  // namespace eng
