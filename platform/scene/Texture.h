#pragma once
// Textures: a picture the renderer samples. Texture2D keeps its pixels in memory (rows bottom
// to top, as the engine addresses them), so headless code can read and write them; Apply marks
// the changes for the renderer to upload.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace eng {

enum class TextureFormat { Alpha8, RGB24, RGBA32, ARGB32, RGB565, DXT1, DXT5, ETC2_RGBA8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

// Whether an asset is shown in the editor's lists and saved with its scene (kept as state).
enum class HideFlags { None = 0, HideInHierarchy = 1, DontSave = 52, HideAndDontSave = 61 };

class Texture {
 public:
  virtual ~Texture() = default;
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  HideFlags hideFlags = HideFlags::None;
  int anisoLevel = 1;

  int width() const { return width_; }
  int height() const { return height_; }

 protected:
  int width_ = 0;
  int height_ = 0;
};

class Texture2D : public Texture {
 public:
  // A fresh texture is transparent black. Sizes below 1 become 1 (with an error line).
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true,
            bool linear = false);
  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                           bool mipChain = true, bool linear = false) {
    return std::make_shared<Texture2D>(width, height, format, mipChain, linear);
  }
  // A small opaque texture of one colour (the engine's stand-ins for a missing picture).
  static std::shared_ptr<Texture2D> Solid(int width, int height, const Color& c);

  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  bool linear() const { return linear_; }
  int mipmapCount() const;

  // Outside the texture, coordinates wrap or clamp by wrapMode.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // Bilinear sample at normalised coordinates (0..1 across the texture).
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color> GetPixels() const;
  // Whole-texture writes need exactly width * height colours; other sizes are refused.
  bool SetPixels(std::span<const Color> colors);
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  bool SetPixels32(std::span<const Color32> colors);
  // Marks the pixel changes as done; the renderer uploads textures whose version moved.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  int appliedVersion() const { return appliedVersion_; }
  bool isReadable() const { return readable_; }
  // New size and format; the content becomes a fresh texture's.
  bool Reinitialize(int width, int height, TextureFormat format, bool mipChain);
  bool Reinitialize(int width, int height) { return Reinitialize(width, height, format_, mipChain_); }

  // PNG or JPEG bytes. On success the texture takes the picture's size; a picture that cannot
  // be decoded leaves an 8 x 8 red stand-in and returns false.
  bool LoadImage(std::span<const std::uint8_t> bytes, bool markNonReadable = false);
  std::vector<std::uint8_t> EncodeToPNG() const;
  std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

 private:
  std::size_t index(int x, int y) const;
  TextureFormat format_;
  bool mipChain_;
  bool linear_;
  bool readable_ = true;
  int appliedVersion_ = 0;
  std::vector<Color32> pixels_;
};

}  // namespace eng
