/*
 * Stores a texture as one row-major pixel array, bottom row first, and reads, writes, samples,
 * decodes and encodes it. Single-pixel access goes through index, which applies the wrap mode,
 * while whole-texture writes compare the colour count first. Solid and LoadImage call Apply
 * themselves to move the version; after the other writers the caller has to do so. Image files run
 * top row first, so loading and encoding both flip the rows.
 */
#include "platform/scene/Texture.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Image.h"
#include "platform/engine/Debug.h"

namespace eng {

namespace {

int WrapCoord(int v, int size, TextureWrapMode mode) {
  if (size <= 0) return 0;
  switch (mode) {
    case TextureWrapMode::Clamp:
      return std::clamp(v, 0, size - 1);
    case TextureWrapMode::Mirror: {
      int period = size * 2;
      // The remainder of a negative number is negative in C++, hence the added period. With size
      // 4, -1 gives 7 and then 0, and 4 gives 3, so the edge pixel repeats.
      int m = ((v % period) + period) % period;
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::Repeat:
    default:
      // With size 4, -1 becomes 3, the last pixel, instead of a negative index.
      return ((v % size) + size) % size;
  }
}

// Returns a usable size even after an error: 0 becomes 1 and 20000 becomes 16384. The pixel array
// is therefore not empty, which index depends on.
int CheckedSize(int v, const char* what) {
  if (v >= 1 && v <= 16384) return v;
  Debug::LogError(std::string("Texture2D: ") + what + " must be 1 to 16384, got " + std::to_string(v));
  return std::clamp(v, 1, 16384);
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : format_(format), mipChain_(mipChain), linear_(linear) {
  width_ = CheckedSize(width, "width");
  height_ = CheckedSize(height, "height");
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32(0, 0, 0, 0));
}

std::shared_ptr<Texture2D> Texture2D::Solid(int width, int height, const Color& c) {
  auto t = Create(width, height);
  std::fill(t->pixels_.begin(), t->pixels_.end(), Color32(c));
  t->Apply();
  return t;
}

int Texture2D::mipmapCount() const {
  if (!mipChain_) return 1;
  int n = 1;
  // Counts the full-size level plus one per halving of the longer side: 256 x 64 gives 9 levels.
  for (int s = std::max(width_, height_); s > 1; s /= 2) ++n;
  return n;
}

std::size_t Texture2D::index(int x, int y) const {
  return static_cast<std::size_t>(WrapCoord(y, height_, wrapMode)) * width_ + WrapCoord(x, width_, wrapMode);
}

Color Texture2D::GetPixel(int x, int y) const { return Color(pixels_[index(x, y)]); }

void Texture2D::SetPixel(int x, int y, const Color& c) { pixels_[index(x, y)] = Color32(c); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Converting a non-finite float to int is undefined, so such coordinates give a clear colour.
  if (!std::isfinite(u) || !std::isfinite(v)) return Color::clear();
  // Pixel centres lie half a pixel in. At width 4, u = 0.125 hits pixel 0 exactly, while u = 0
  // blends pixels -1 and 0 equally, with -1 resolved by the wrap mode.
  float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(a, b, ty);
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(pixels_.size());
  for (auto& p : pixels_) out.emplace_back(p);
  return out;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
  // The check comes before any write, so a refused call leaves the pixels as they were.
  if (colors.size() != pixels_.size()) {
    Debug::LogError("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for a " +
                    std::to_string(width_) + " x " + std::to_string(height_) + " texture");
    return false;
  }
  for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = Color32(colors[i]);
  return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (colors.size() != pixels_.size()) {
    Debug::LogError("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours for a " +
                    std::to_string(width_) + " x " + std::to_string(height_) + " texture");
    return false;
  }
  std::copy(colors.begin(), colors.end(), pixels_.begin());
  return true;
}

void Texture2D::Apply(bool, bool makeNoLongerReadable) {
  ++appliedVersion_;
  // This goes one way: no method here sets readable_ back to true.
  if (makeNoLongerReadable) readable_ = false;
}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
  width_ = CheckedSize(width, "width");
  height_ = CheckedSize(height, "height");
  format_ = format;
  mipChain_ = mipChain;
  // The old content is cleared even if the size stays the same.
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32(0, 0, 0, 0));
  return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, bool markNonReadable) {
  auto img = DecodeImage(bytes);
  if (!img || !img->valid()) {
    // The size changes on failure too, and markNonReadable is not applied.
    width_ = height_ = 8;
    pixels_.assign(64, Color32(255, 0, 0, 255));
    Apply();
    return false;
  }
  width_ = img->width;
  height_ = img->height;
  pixels_.resize(static_cast<std::size_t>(width_) * height_);
  // Decoded rows run top to bottom; texture rows bottom to top.
  for (int y = 0; y < height_; ++y) {
    // For height 4, texture row 0 reads decoded row 3. Each pixel takes four bytes.
    const std::uint8_t* row = img->pixels.data() + static_cast<std::size_t>(height_ - 1 - y) * width_ * 4;
    for (int x = 0; x < width_; ++x)
      pixels_[static_cast<std::size_t>(y) * width_ + x] =
          Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
  }
  Apply(true, markNonReadable);
  return true;
}

namespace {
// Reverses the row flip of LoadImage, so a picture that is loaded and encoded again stays upright.
RgbaImage ToImage(int w, int h, const std::vector<Color32>& px) {
  RgbaImage img;
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color32& c = px[static_cast<std::size_t>(h - 1 - y) * w + x];
      std::uint8_t* d = img.pixels.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      d[0] = c.r;
      d[1] = c.g;
      d[2] = c.b;
      d[3] = c.a;
    }
  return img;
}
}  // namespace

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  auto bytes = EncodePng(ToImage(width_, height_, pixels_));
  // A failed encoding gives an empty vector, so callers should test for that.
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
  auto bytes = EncodeJpeg(ToImage(width_, height_, pixels_), quality);
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

}  // namespace eng
