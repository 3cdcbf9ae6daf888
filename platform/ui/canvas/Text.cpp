/*
 * Stores text settings and turns them into quads. Setters compare first and mark the vertices
 * dirty only on a real change; OnPopulateMesh then takes its lines from layout, which wraps and
 * truncates them for the current rectangle. The preferred sizes wrap the text separately, so
 * truncation doesn't affect them.
 */
#include "platform/ui/canvas/Text.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/text/Utf8.h"
#include "platform/ui/canvas/TextLayout.h"

namespace eng {

void Text::setText(std::string_view t) {
  std::string clean = SanitizeUtf8(t);
  // Compared after cleaning, so setting the same malformed input twice causes no second rebuild.
  if (clean == text_) return;
  text_ = std::move(clean);
  SetVerticesDirty();
}

void Text::setFont(std::shared_ptr<const Font> f) {
  if (!f) f = Font::Default();
  if (f == font_) return;
  font_ = std::move(f);
  SetVerticesDirty();
}

void Text::setFont(std::string_view name) {
  auto f = Font::Find(name);
  if (!f)
    Debug::LogWarning("Text '" + (gameObject() ? gameObject()->name() : std::string()) + "': font '" +
                      std::string(name) + "' is missing, showing the default font");
  // A null font from a failed lookup becomes the default one in the other overload.
  setFont(f);
}

void Text::setFontSize(int s) {
  s = Mathf::Clamp(s, 0, 300);
  if (s == fontSize_) return;
  fontSize_ = s;
  SetVerticesDirty();
}

void Text::setAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  SetVerticesDirty();
}

void Text::setHorizontalOverflow(HorizontalWrapMode m) {
  if (m == hOverflow_) return;
  hOverflow_ = m;
  SetVerticesDirty();
}

void Text::setVerticalOverflow(VerticalWrapMode m) {
  if (m == vOverflow_) return;
  vOverflow_ = m;
  SetVerticesDirty();
}

void Text::setLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  SetVerticesDirty();
}

std::vector<std::u32string> Text::layout() const {
  Rect r = GetPixelAdjustedRect();
  const Font& f = font_ ? *font_ : *Font::Default();
  // Zero tells TextLayout not to wrap, so a rectangle without width also leaves lines whole.
  float maxW = hOverflow_ == HorizontalWrapMode::Wrap ? Mathf::Max(r.width, 0.0f) : 0;
  auto lines = TextLayout::Wrap(Utf8ToUtf32(text_), f, static_cast<float>(fontSize_), 0, maxW);
  if (vOverflow_ == VerticalWrapMode::Truncate) {
    float lh = f.lineHeight() * fontSize_ * lineSpacing_;
    size_t fit = lh > 0 ? static_cast<size_t>(std::floor(r.height / lh + 0.001f)) : lines.size();
    if (lines.size() > fit) lines.resize(fit);
  }
  return lines;
}

std::vector<std::string> Text::lines() const {
  std::vector<std::string> out;
  for (auto& l : layout()) out.push_back(Utf32ToUtf8(l));
  return out;
}

// Only line breaks in the text split it here, so this is the widest unwrapped line.
float Text::preferredWidth() const {
  const Font& f = font_ ? *font_ : *Font::Default();
  float w = 0;
  for (auto& l : TextLayout::Wrap(Utf8ToUtf32(text_), f, static_cast<float>(fontSize_), 0, 0))
    w = Mathf::Max(w, TextLayout::LineWidth(l, f, static_cast<float>(fontSize_)));
  return w;
}

float Text::preferredHeight() const {
  const Font& f = font_ ? *font_ : *Font::Default();
  Rect r = GetPixelAdjustedRect();
  float maxW = hOverflow_ == HorizontalWrapMode::Wrap ? Mathf::Max(r.width, 0.0f) : 0;
  auto lines = TextLayout::Wrap(Utf8ToUtf32(text_), f, static_cast<float>(fontSize_), 0, maxW);
  return lines.size() * f.lineHeight() * fontSize_ * lineSpacing_;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Font& f = font_ ? *font_ : *Font::Default();
  Rect r = GetPixelAdjustedRect();
  auto lines = layout();
  float size = static_cast<float>(fontSize_);
  float lh = f.lineHeight() * size * lineSpacing_;
  // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, giving column 2
  // and row 1. Reordering the enum would break the alignment.
  int a = static_cast<int>(alignment_);
  int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float blockH = lines.size() * lh;
  // The y axis points up and lines go down from here: two lines of 16 aligned to the middle start
  // 16 above the centre.
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH * 0.5f : r.yMin() + blockH;
  Color32 c = color_;
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float w = TextLayout::LineWidth(line, f, size);
    float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    float y1 = top - li * lh;
    // The quad is as high as the font size, not the line step, so extra line spacing appears below
    // the characters.
    float y0 = y1 - size;
    for (char32_t ch : line) {
      float cw = TextLayout::CharWidth(ch, f, size);
      // Spaces and zero-width characters get no quad, but x still advances by their width.
      if (cw > 0 && ch != U' ') {
        UIVertex q[4];
        q[0].position = {x, y0, 0};
        q[1].position = {x, y1, 0};
        q[2].position = {x + cw, y1, 0};
        q[3].position = {x + cw, y0, 0};
        for (auto& v : q) v.color = c;
        q[0].uv0 = {0, 0};
        q[1].uv0 = {0, 1};
        q[2].uv0 = {1, 1};
        q[3].uv0 = {1, 0};
        vh.AddUIVertexQuad(q);
      }
      x += cw;
    }
  }
}

}  // namespace eng
