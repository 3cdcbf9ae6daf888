/*
 * Finds a font face for each character, rasterises it with FreeType and packs the bitmap into one
 * shared 8-bit atlas. Glyph is the main path: cache lookup, then FaceFor to pick a face, then
 * Place to find room, then a copy that marks the atlas dirty. Open keeps one face per file path,
 * and each face remembers its pixel size because FreeType holds the size in the face. Glyph places
 * stay good until TrimIfFull empties the cache, so it has to run before a frame's text is laid
 * out.
 */
#include "platform/render/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace eng {

namespace {

// Held in a function-local static, so it is built on first use and names can be registered before
// any FontLibrary exists.
std::map<std::string, std::string, std::less<>>& registeredFiles() {
  static std::map<std::string, std::string, std::less<>> files;
  return files;
}

const char* const kLatinFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
// Faces with the Arabic presentation forms (Persian letters included) the shaper emits.
const char* const kArabicFiles[] = {
    "/usr/share/fonts/truetype/farsiweb/nazli.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
};

bool arabicScript(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// Controls below U+0020, zero-width joiners, direction marks and the byte order mark: they take no
// room and must not count as missing.
bool invisible(char32_t c) { return c < 0x20 || c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || c == 0xFEFF; }

std::string firstExisting(const char* const* files, std::size_t n) {
  std::error_code ec;
  for (std::size_t i = 0; i < n; ++i)
    if (std::filesystem::exists(files[i], ec)) return files[i];
  return {};
}

}  // namespace

struct FontLibrary::Face {
  FT_Face face = nullptr;
  int size = 0;
  void SetSize(int px) {
    if (size == px) return;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    size = px;
  }
};

void FontLibrary::RegisterFontFile(std::string name, std::string path) {
  // Glyphs already cached under this name keep their old face until the atlas is trimmed, because
  // Glyph checks its cache first.
  registeredFiles()[std::move(name)] = std::move(path);
}

std::vector<std::string> FontLibrary::FallbackFiles() {
  std::vector<std::string> out;
  for (auto& f : {firstExisting(kLatinFiles, std::size(kLatinFiles)), firstExisting(kArabicFiles, std::size(kArabicFiles))})
    if (!f.empty()) out.push_back(f);
  return out;
}

FontLibrary::FontLibrary() : atlas_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    Debug::LogError("Text: FreeType could not start; labels are not drawn");
    return;
  }
  library_ = lib;
  std::string latin = firstExisting(kLatinFiles, std::size(kLatinFiles));
  std::string arabic = firstExisting(kArabicFiles, std::size(kArabicFiles));
  if (Face* f = latin.empty() ? nullptr : Open(latin)) fallbacks_.push_back(f);
  if (Face* f = arabic.empty() ? nullptr : Open(arabic)) {
    fallbacks_.push_back(f);
    arabic_ = f;
  }
  if (fallbacks_.empty())
    Debug::LogError("Text: no font is installed (fonts-dejavu-core, fonts-farsiweb); labels are not drawn");
}

FontLibrary::~FontLibrary() {
  for (auto& [path, f] : faces_)
    if (f->face) FT_Done_Face(f->face);
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontLibrary::Face* FontLibrary::Open(const std::string& path) {
  auto it = faces_.find(path);
  if (it != faces_.end()) return it->second.get();
  auto f = std::make_unique<Face>();
  if (!library_ || FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &f->face) != 0) {
    Debug::LogError("Text: cannot open the font file " + path);
    faces_[path] = nullptr;
    return nullptr;
  }
  FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
  Face* raw = f.get();
  faces_[path] = std::move(f);
  return raw;
}

FontLibrary::Face* FontLibrary::FaceFor(std::string_view fontName, char32_t c, unsigned& glyphIndex) {
  // Writes glyphIndex as a side effect, so the index is meaningful only when FaceFor returns a
  // face. A null face counts as lacking the character.
  auto has = [&](Face* f) {
    if (!f) return false;
    glyphIndex = FT_Get_Char_Index(f->face, c);
    return glyphIndex != 0;
  };
  // The named font: a registered file, or one shipped with the game's data.
  auto& files = registeredFiles();
  auto reg = files.find(fontName);
  std::string path;
  if (reg != files.end()) {
    path = reg->second;
  } else if (!fontName.empty() && !Application::dataPath().empty()) {
    std::error_code ec;
    auto shipped = std::filesystem::path(Application::dataPath()) / "fonts" / (std::string(fontName) + ".ttf");
    if (std::filesystem::exists(shipped, ec)) path = shipped.string();
  }
  if (!path.empty()) {
    auto known = faces_.find(path);
    Face* f = known != faces_.end() ? known->second.get() : Open(path);
    if (has(f)) return f;
  }
  // Arabic script asks the Arabic face first; otherwise the Latin fall-back, which leads the list,
  // would win whenever it has the character too.
  if (arabicScript(c) && has(arabic_)) return arabic_;
  for (Face* f : fallbacks_)
    if (has(f)) return f;
  return nullptr;
}

// Fills the atlas in rows (shelves) as high as their tallest glyph, with one pixel between
// neighbours so that linear filtering does not pick up the next glyph. At shelfX_ 2040 a glyph 10
// wide would end at 2050, past 2048, so it starts a new shelf.
bool FontLibrary::Place(int w, int h, int& x, int& y) {
  if (w > kAtlasSize || h > kAtlasSize) return false;
  if (shelfX_ + w > kAtlasSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

void FontLibrary::TrimIfFull() {
  // Starts over once the current shelf begins at row 1536 or beyond (2048 * 3 / 4). References
  // returned by Glyph die here too.
  if (shelfY_ < kAtlasSize * 3 / 4) return;
  glyphs_.clear();
  std::fill(atlas_.begin(), atlas_.end(), 0);
  shelfX_ = shelfY_ = shelfH_ = 0;
  dirty_ = true;
}

const GlyphInfo& FontLibrary::Glyph(std::string_view fontName, char32_t c, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto key = std::make_tuple(std::string(fontName), c, pixelSize);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  GlyphInfo g;
  unsigned index = 0;
  Face* f = invisible(c) ? nullptr : FaceFor(fontName, c, index);
  if (f) {
    f->SetSize(pixelSize);
    if (FT_Load_Glyph(f->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
      FT_GlyphSlot slot = f->face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.bearingX = slot->bitmap_left;
      g.bearingY = slot->bitmap_top;
      // FreeType gives advances in 1/64 pixel: 640 means 10 pixels.
      g.advance = static_cast<float>(slot->advance.x) / 64.0f;
      g.valid = true;
      if (g.width > 0 && g.height > 0) {
        if (Place(g.width, g.height, g.atlasX, g.atlasY) && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
          for (int row = 0; row < g.height; ++row)
            std::copy_n(bm.buffer + row * bm.pitch, g.width,
                        atlas_.begin() + static_cast<std::ptrdiff_t>(g.atlasY + row) * kAtlasSize + g.atlasX);
          dirty_ = true;
        } else {
          g.valid = false;  // no room left this frame (or a bitmap format we do not draw)
        }
      }
    }
  } else if (invisible(c)) {
    g.valid = true;  // controls and joiners take no room
  } else if (!reportedMissing_ && !fallbacks_.empty()) {
    // Later missing characters stay silent, whatever their font or size.
    reportedMissing_ = true;
    Debug::LogWarning("Text: no installed font has some characters of a label (first: U+" +
                      [&] {
                        char buf[16];
                        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
                        return std::string(buf);
                      }() + ")");
  }
  // Failures are cached too, so a glyph that found no room is not tried again until the atlas is
  // trimmed. Map nodes do not move, so the reference outlives later inserts.
  return glyphs_.emplace(std::move(key), g).first->second;
}

float FontLibrary::Ascender(std::string_view fontName, int pixelSize) {
  unsigned index = 0;
  Face* f = FaceFor(fontName, U'A', index);
  // Without a face the metrics are estimated: 20 pixels give an ascender of 16, and LineHeight
  // gives 24.
  if (!f) return static_cast<float>(pixelSize) * 0.8f;
  f->SetSize(std::clamp(pixelSize, 4, 256));
  return static_cast<float>(f->face->size->metrics.ascender) / 64.0f;
}

float FontLibrary::LineHeight(std::string_view fontName, int pixelSize) {
  unsigned index = 0;
  Face* f = FaceFor(fontName, U'A', index);
  if (!f) return static_cast<float>(pixelSize) * 1.2f;
  f->SetSize(std::clamp(pixelSize, 4, 256));
  return static_cast<float>(f->face->size->metrics.height) / 64.0f;
}

bool FontLibrary::HasGlyphs(std::string_view fontName, std::u32string_view text) {
  for (char32_t c : text) {
    if (invisible(c) || c == U' ') continue;
    unsigned index = 0;
    if (!FaceFor(fontName, c, index)) return false;
  }
  return true;
}

}  // namespace eng
