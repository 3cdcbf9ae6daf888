#pragma once
// Glyphs for the renderer: FreeType faces from installed font files, rasterised on demand
// into one 8-bit coverage atlas. The UI names fonts ("Vazir", "Roboto", "Default"); a name
// maps to a file when one was registered for it, and every glyph a font lacks comes from the
// fall-back faces: a Latin one and one with the Persian presentation forms the shaper emits.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct GlyphInfo {
  bool valid = false;  // a face had the character (blanks are valid with no pixels)
  int width = 0, height = 0;  // bitmap size in pixels
  int bearingX = 0, bearingY = 0;  // from the pen to the bitmap's left and top edge
  float advance = 0;  // pixels to the next pen position
  int atlasX = 0, atlasY = 0;  // bitmap place in the atlas (rows top to bottom)
};

class FontLibrary {
 public:
  static constexpr int kAtlasSize = 2048;

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Makes `name` draw with the font file at `path` (missing characters still fall back).
  static void RegisterFontFile(std::string name, std::string path);
  // The fall-back files found on this machine (Latin first), empty when none is installed.
  static std::vector<std::string> FallbackFiles();

  // The glyph of `c` in the named font at a pixel size (clamped to 4..256). Rasterised into
  // the atlas the first time; invalid when no face has it or the atlas is full.
  const GlyphInfo& Glyph(std::string_view fontName, char32_t c, int pixelSize);
  // Distance from the top of a line to its baseline and the line's height, in pixels.
  float Ascender(std::string_view fontName, int pixelSize);
  float LineHeight(std::string_view fontName, int pixelSize);
  // True when every character of the text (controls and spaces aside) has a glyph.
  bool HasGlyphs(std::string_view fontName, std::u32string_view text);
  bool usable() const { return !faces_.empty(); }

  // The atlas: kAtlasSize x kAtlasSize coverage bytes, rows top to bottom, and whether it
  // changed since the last MarkUploaded.
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  bool atlasDirty() const { return dirty_; }
  void MarkUploaded() { dirty_ = false; }
  // Forgets every rasterised glyph when the atlas is mostly full (call between frames).
  void TrimIfFull();

 private:
  struct Face;
  Face* FaceFor(std::string_view fontName, char32_t c, unsigned& glyphIndex);
  Face* Open(const std::string& path);
  bool Place(int w, int h, int& x, int& y);

  void* library_ = nullptr;  // FT_Library
  std::map<std::string, std::unique_ptr<Face>, std::less<>> faces_;  // by file path
  std::vector<Face*> fallbacks_;  // Latin first, then Arabic script
  Face* arabic_ = nullptr;
  std::map<std::tuple<std::string, char32_t, int>, GlyphInfo, std::less<>> glyphs_;
  std::vector<std::uint8_t> atlas_;
  bool dirty_ = true;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  bool reportedMissing_ = false;
};

}  // namespace eng
