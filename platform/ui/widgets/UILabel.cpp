/*
 * Turns a label's text into the wrapped string that is drawn, and works out its printed size and
 * final font size. Setters only store a value and mark the label changed; the next read through
 * processedText, printedSize or finalFontSize runs ProcessText once and caches all three results.
 * ProcessText takes its inputs from printSettings, wraps, fits the lines by the overflow method,
 * then lets the text hook rewrite the string. Depending on that method it may also resize the
 * widget.
 */
#include "platform/ui/widgets/UILabel.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/text/Utf8.h"
#include "platform/ui/canvas/TextLayout.h"

namespace eng {

// Shared by all labels and empty until assigned, hence the test before each call.
std::function<void(UILabel&, std::string&)> UILabel::onPostProcessText;
std::function<void(UILabel&, NGUIText::Settings&)> UILabel::onApplySettings;
std::function<void(UILabel&)> UILabel::onLabelEnabled;
std::function<void(UILabel&)> UILabel::onLabelDisabled;

void UILabel::setText(std::string_view text) {
  std::string clean = SanitizeUtf8(text);
  // Compared after cleaning, so malformed input that cleans to the stored text does not cause
  // another layout.
  if (clean == text_) return;
  text_ = std::move(clean);
  MarkAsChanged();
}

void UILabel::setTrueTypeFont(std::shared_ptr<const Font> font) {
  if (!font) font = Font::Default();
  if (font == font_) return;
  font_ = std::move(font);
  MarkAsChanged();
}

void UILabel::setTrueTypeFont(std::string_view name) {
  auto f = Font::Find(name);
  if (!f)
    Debug::LogWarning("UILabel '" + (gameObject() ? gameObject()->name() : std::string()) + "': font '" +
                      std::string(name) + "' is missing, showing the default font");
  // An unknown name replaces the current font with the default one; it does not keep the font set
  // before.
  setTrueTypeFont(f ? f : Font::Default());
}

void UILabel::setFontSize(int size) {
  size = Mathf::Clamp(size, 1, 256);
  if (size == fontSize_) return;
  fontSize_ = size;
  MarkAsChanged();
}

void UILabel::setAlignment(NGUIText::Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  MarkAsChanged();
}

void UILabel::setOverflowMethod(Overflow o) {
  if (o == overflow_) return;
  overflow_ = o;
  MarkAsChanged();
}

void UILabel::setMultiLine(bool on) {
  if (on == multiLine_) return;
  multiLine_ = on;
  MarkAsChanged();
}

void UILabel::setMaxLineCount(int n) {
  n = Mathf::Max(n, 0);
  if (n == maxLines_) return;
  maxLines_ = n;
  MarkAsChanged();
}

void UILabel::setSpacing(float x, float y) {
  if (x == spacingX_ && y == spacingY_) return;
  spacingX_ = x;
  spacingY_ = y;
  MarkAsChanged();
}

void UILabel::OnEnable() {
  // Enabling forces a fresh layout at the next read, even if no setter was called meanwhile.
  MarkAsChanged();
  if (onLabelEnabled) Engine::Guard("UILabel enable hook", this, [this] { onLabelEnabled(*this); });
}

void UILabel::OnDisable() {
  if (onLabelDisabled) Engine::Guard("UILabel disable hook", this, [this] { onLabelDisabled(*this); });
}

NGUIText::Settings UILabel::printSettings() {
  NGUIText::Settings s;
  s.font = font_ ? font_ : Font::Default();
  s.fontSize = fontSize_;
  s.rectWidth = static_cast<float>(width_);
  s.rectHeight = static_cast<float>(height_);
  s.spacingX = spacingX_;
  s.spacingY = spacingY_;
  s.maxLines = maxLines_;
  s.multiLine = multiLine_;
  s.alignment = alignment_;
  // Automatic follows the side the pivot is on; the top, centre and bottom pivots fall to the
  // default case and centre the text.
  if (alignment_ == NGUIText::Alignment::Automatic) {
    switch (pivot_) {
      case Pivot::TopLeft: case Pivot::Left: case Pivot::BottomLeft:
        s.alignment = NGUIText::Alignment::Left;
        break;
      case Pivot::TopRight: case Pivot::Right: case Pivot::BottomRight:
        s.alignment = NGUIText::Alignment::Right;
        break;
      default:
        s.alignment = NGUIText::Alignment::Center;
    }
  }
  // Runs last so the hook sees the finished settings and has the final word. It must leave a font
  // in place, because ProcessText dereferences it.
  if (onApplySettings) Engine::Guard("UILabel settings hook", this, [&] { onApplySettings(*this, s); });
  return s;
}

void UILabel::ProcessText() {
  NGUIText::Settings s = printSettings();
  const Font& font = *s.font;
  std::u32string text = Utf8ToUtf32(text_);
  // Line breaks become spaces before wrapping, so a single-line label can still be wrapped by its
  // width.
  if (!s.multiLine)
    for (char32_t& c : text)
      if (c == U'\n') c = U' ';

  auto lineHeight = [&](int size) { return font.lineHeight() * size + s.spacingY; };
  auto measure = [&](const std::vector<std::u32string>& lines, int size) {
    float w = 0;
    for (auto& l : lines) w = Mathf::Max(w, TextLayout::LineWidth(l, font, static_cast<float>(size), s.spacingX));
    // Spacing lies between lines only, so the one after the last line is taken off.
    float h = lines.empty() ? 0 : lines.size() * lineHeight(size) - s.spacingY;
    return Vector2{w, h};
  };

  std::vector<std::u32string> lines;
  int size = s.fontSize;
  if (overflow_ == Overflow::ResizeFreely) {
    // The rectangle's width is not used here, since the rectangle is sized from the result.
    lines = TextLayout::Wrap(text, font, static_cast<float>(size), s.spacingX, 0);
    if (s.maxLines > 0 && static_cast<int>(lines.size()) > s.maxLines) lines.resize(s.maxLines);
    printed_ = measure(lines, size);
    SetDimensions(Mathf::CeilToInt(printed_.x), Mathf::CeilToInt(printed_.y));
  } else {
    float maxW = s.rectWidth;
    for (;;) {
      // Wrapped again at every size, because smaller letters can change where lines break and so
      // how many there are.
      lines = TextLayout::Wrap(text, font, static_cast<float>(size), s.spacingX, maxW);
      bool tooMany = s.maxLines > 0 && static_cast<int>(lines.size()) > s.maxLines;
      float h = measure(lines, size).y;
      bool tooTall = overflow_ != Overflow::ResizeHeight && h > s.rectHeight + 0.01f;
      // Only ShrinkContent goes round again, one size smaller each time, and it stops at 1 even if
      // the text still does not fit.
      if (overflow_ == Overflow::ShrinkContent && (tooMany || tooTall) && size > 1) {
        --size;
        continue;
      }
      break;
    }
    // Lines that still do not fit are dropped.
    size_t keep = lines.size();
    if (s.maxLines > 0) keep = std::min(keep, static_cast<size_t>(s.maxLines));
    if (overflow_ != Overflow::ResizeHeight) {
      float lh = lineHeight(size);
      size_t fit = lh > 0 ? static_cast<size_t>(std::floor((s.rectHeight + s.spacingY) / lh + 0.001f)) : keep;
      // A rectangle lower than one line still shows the first line.
      keep = std::min(keep, std::max<size_t>(fit, 1));
    }
    if (lines.size() > keep) lines.resize(keep);
    printed_ = measure(lines, size);
    if (overflow_ == Overflow::ResizeHeight) SetDimensions(width_, Mathf::CeilToInt(printed_.y));
  }
  finalSize_ = size;
  std::string processed = Utf32ToUtf8(TextLayout::Join(lines));
  // The size was measured before this hook, so a replaced text does not alter printedSize or the
  // rectangle.
  if (onPostProcessText) Engine::Guard("UILabel text hook", this, [&] { onPostProcessText(*this, processed); });
  // Cleaned again because the hook may have written malformed UTF-8.
  processed_ = SanitizeUtf8(processed);
  // Cleared at the end, so marks set while processing, for example by a hook calling a setter, do
  // not cause another pass.
  changed_ = false;
}

void UILabel::UpdateIfChanged() {
  if (changed_) ProcessText();
}

const std::string& UILabel::processedText() {
  UpdateIfChanged();
  return processed_;
}

Vector2 UILabel::printedSize() {
  UpdateIfChanged();
  return printed_;
}

int UILabel::finalFontSize() {
  UpdateIfChanged();
  return finalSize_;
}

void UILabel::MakePixelPerfect() {
  UIWidget::MakePixelPerfect();
  // Reading the size first brings the layout up to date; with ResizeFreely that has already sized
  // the widget, so nothing is left to do.
  Vector2 p = printedSize();
  if (overflow_ == Overflow::ResizeFreely) return;
  SetDimensions(Mathf::CeilToInt(p.x), Mathf::CeilToInt(p.y));
}

}  // namespace eng
