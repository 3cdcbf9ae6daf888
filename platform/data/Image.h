#pragma once
// PNG (libpng) and JPEG (libjpeg) pictures as 8-bit RGBA pixels.
//
// Picture files come from outside (downloads, the data folder), so decoding checks the byte
// size and the dimensions against limits before any pixel memory is taken, and a damaged,
// truncated or unsupported picture gives no value rather than a partial image.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace eng {

// Rows top to bottom, 4 bytes a pixel (r, g, b, a), no padding between rows.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  bool valid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
};

struct ImageLimits {
  std::size_t maxBytes = 32u << 20;  // of the encoded file
  int maxWidth = 8192;
  int maxHeight = 8192;
  std::uint64_t maxPixels = 4096ull * 4096ull;  // width * height
};

// Any PNG colour type and bit depth, converted to 8-bit RGBA (palette and grey expanded,
// 16-bit scaled down, no alpha read as opaque). The stored values are returned as they are:
// gamma and colour-space chunks are not applied, as a texture loader does.
std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
// Baseline or progressive JPEG in grey or colour, alpha 255. CMYK pictures are not supported.
// A picture the decoder has to patch up (cut short, corrupt data) counts as bad.
std::optional<RgbaImage> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
// PNG or JPEG, told apart by the file's signature.
std::optional<RgbaImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

bool IsPng(std::span<const std::uint8_t> bytes);
bool IsJpeg(std::span<const std::uint8_t> bytes);

// An 8-bit RGBA PNG of the image; no value for an image that is not valid().
std::optional<std::vector<std::uint8_t>> EncodePng(const RgbaImage& image);
// A colour JPEG at quality 1..100 (clamped); alpha is dropped. No value for an invalid image.
std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbaImage& image, int quality = 75);

}  // namespace eng
