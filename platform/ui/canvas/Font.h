#pragma once
// Fonts as the UI measures them. There is no glyph rasteriser in a headless run, so a font is
// its name and a few metrics (fractions of the font size) that give every character a width
// and every line a height; the renderer draws the real faces by name later.
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Font {
 public:
  Font() = default;
  explicit Font(std::string name, float advance = 0.5f, float lineHeight = 1.2f)
      : name_(std::move(name)), advance_(advance), lineHeight_(lineHeight) {}

  const std::string& name() const { return name_; }
  // Width of one character and height of one line, as fractions of the font size.
  float advance() const { return advance_; }
  float lineHeight() const { return lineHeight_; }

  // The font that stands in when none (or an unknown one) is given.
  static std::shared_ptr<const Font> Default();
  // Makes the font known by its name to the running engine.
  static void Register(std::shared_ptr<const Font> font);
  // The registered font of that name; null (with a log line naming it) when there is none.
  static std::shared_ptr<const Font> Find(std::string_view name);

 private:
  std::string name_ = "Default";
  float advance_ = 0.5f;
  float lineHeight_ = 1.2f;
};

}  // namespace eng
