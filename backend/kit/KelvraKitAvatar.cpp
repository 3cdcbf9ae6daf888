// The kit's avatar pictures: download, circle cut, PNG cache, placeholder.
//
// Pictures come from outside (a download, a file in the data folder): they are decoded with
// byte and size limits, and one that does not decode never replaces a good cached copy.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "backend/kit/KelvraKit.h"
#include "backend/transport/ServerAccess.h"
#include "platform/data/Image.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpPump.h"
#include "platform/engine/AtomicFile.h"

namespace KelvraSDK {
namespace {

namespace fs = std::filesystem;

// Sets the limits for decoding outside pictures, shared by downloads and cached files because both
// go through DecodeAvatar. The side limit is widened to 64 bits before the multiplication, so the
// pixel product is not computed in int, where a large side would overflow.
eng::ImageLimits AvatarLimits() {
  eng::ImageLimits limits;
  limits.maxBytes = KelvraKit::MaxAvatarBytes;
  limits.maxWidth = KelvraKit::MaxAvatarSide;
  limits.maxHeight = KelvraKit::MaxAvatarSide;
  limits.maxPixels = static_cast<std::uint64_t>(KelvraKit::MaxAvatarSide) * KelvraKit::MaxAvatarSide;
  return limits;
}

// Turns encoded picture bytes into a texture, or returns null when the decoder rejects them or
// yields an invalid image. Callers treat null as the signal to fall back, so they must test it
// before using the texture. The format and mip chain are the caller's choice; the limits are not.
std::shared_ptr<eng::Texture2D> DecodeAvatar(std::span<const std::uint8_t> bytes, eng::TextureFormat format,
                                             bool mipChain) {
  auto image = eng::DecodeImage(bytes, AvatarLimits());
  if (!image || !image->valid()) return nullptr;
  auto texture = eng::Texture2D::Create(image->width, image->height, format, mipChain);
  std::vector<eng::Color32> pixels(static_cast<std::size_t>(image->width) * image->height);
  // Decoded rows run top to bottom, texture rows bottom to top.
  for (int y = 0; y < image->height; ++y) {
    // Picks the mirrored source row: with height 4, texture row 0 reads decoded row 3 and row 3
    // reads decoded row 0. The factor 4 is the bytes per RGBA pixel, and the cast comes first so
    // the offset is computed in size_t.
    const std::uint8_t* row =
        image->pixels.data() + static_cast<std::size_t>(image->height - 1 - y) * image->width * 4;
    for (int x = 0; x < image->width; ++x)
      pixels[static_cast<std::size_t>(y) * image->width + x] =
          eng::Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

// Writes the whole file or reports why not.
bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  // An empty buffer counts as a failed encode, so no zero-length file is written to the cache.
  if (bytes.empty()) {
    error = "the picture cannot be encoded as PNG";
    return false;
  }
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!eng::AtomicFile::Write(path, content, &error)) {
    // The right side is evaluated before the assignment, so the cause left in error by the write
    // is kept at the end of the new message.
    error = "cannot write " + path.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace

// Resolves a caller's path to a place strictly inside the data folder, or returns nothing.
// Relative paths start at the data folder, and absolute ones are accepted if they lie within it.
// The file need not exist yet, since weakly_canonical tolerates a missing tail. Reads and writes
// of the cache both get their path here.
std::optional<std::filesystem::path> KelvraKit::AvatarCachePath(const std::string& filepath) {
  if (filepath.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path data = fs::weakly_canonical(eng::Application::persistentDataPath(), ec);
  if (ec) return std::nullopt;
  fs::path path = filepath;
  if (path.is_relative()) path = data / path;
  path = fs::weakly_canonical(path, ec);  // "..", and links in the existing part, resolved
  if (ec || path == data) return std::nullopt;
  // Compares whole path components, not characters. With a data folder /a/data, the path
  // /a/data2/x.png differs at the component data2 and is refused, although its text begins with
  // /a/data. The path is inside only if every component of data was matched.
  auto [inData, inPath] = std::mismatch(data.begin(), data.end(), path.begin(), path.end());
  if (inData != data.end()) return std::nullopt;
  return path;
}

// Copies the disc of radius r around (cx, cy) into a new texture and makes the rest of its
// bounding square transparent. The source is left unchanged. The first argument becomes the width
// of the new texture and the second its height, so the caller passes them in that order.
std::shared_ptr<eng::Texture2D> KelvraKit::CalculateCircleTexture(int h, int w, float r, float cx, float cy,
                                                                  const eng::Texture2D& sourceTex) {
  auto texture = eng::Texture2D::Create(h, w);
  const int width = texture->width(), height = texture->height();
  std::vector<eng::Color32> pixels = texture->GetPixels32();
  const auto& source = sourceTex.GetPixels32();
  // Top-left of the bounding square in source coordinates, which maps to pixel (0, 0) of the
  // result. For a 128 by 128 picture with radius 64 and centre (64, 64) both are 0; pixel (0, 0)
  // is then about 90.5 from the centre and becomes transparent.
  const int x0 = static_cast<int>(cx - r), y0 = static_cast<int>(cy - r);
  // Pixels that would land outside the new texture are never stored, so they are not visited.
  for (int x = x0; static_cast<float>(x) < cx + r && x - x0 < width; ++x) {
    for (int y = y0; static_cast<float>(y) < cy + r && y - y0 < height; ++y) {
      const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
      const float d = std::sqrt(dx * dx + dy * dy);
      eng::Color32 colour(0, 0, 0, 0);
      if (d <= r) {
        // Direct indexing is valid only within the source bounds. A circle reaching past the edge
        // takes its colour from GetPixel instead of reading outside the array.
        const bool inside = x >= 0 && y >= 0 && x < sourceTex.width() && y < sourceTex.height();
        colour = inside ? source[static_cast<std::size_t>(y) * sourceTex.width() + x]
                        : eng::Color32(sourceTex.GetPixel(x, y));
      }
      pixels[static_cast<std::size_t>(y - y0) * width + (x - x0)] = colour;
    }
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

// Common end of the download and fallback paths. AvatarSprite is updated before the callback runs,
// so a callback that reads it sees the new value. A null texture gives a null sprite, which is
// still stored and passed on.
void KelvraKit::AnswerAvatar(std::shared_ptr<eng::Texture2D> texture, const AvatarSpriteCallback& callback) {
  std::shared_ptr<eng::Sprite> sprite;
  if (texture) {
    sprite = eng::Sprite::Create(texture, eng::Rect(0, 0, static_cast<float>(texture->width()),
                                                    static_cast<float>(texture->height())),
                                 {0.5f, 0.5f});
  }
  AvatarSprite = sprite;
  if (callback) callback(sprite);
}

// Tries the cached file first and then the placeholder, and answers in either case. An empty
// filepath means no cache and is not logged as an error, unlike a path that AvatarCachePath
// refuses.
void KelvraKit::AnswerFetchAvatarWithLocalImageCopyOrPlaceHolder(const std::string& filepath,
                                                                 const AvatarSpriteCallback& callback) {
  std::shared_ptr<eng::Texture2D> texture;
  const auto cache = AvatarCachePath(filepath);
  if (!filepath.empty() && !cache)
    eng::Debug::LogError("KelvraSDK: the avatar cache path is outside the data folder: " + filepath);
  std::error_code ec;
  if (cache && fs::is_regular_file(*cache, ec)) {
    eng::Debug::Log("using file :" + filepath);
    // The size is checked before the file is loaded, so an oversized file is never read into
    // memory. A failed size query also leaves texture null and leads to the placeholder.
    const auto size = fs::file_size(*cache, ec);
    if (!ec && size <= MaxAvatarBytes) {
      std::ifstream in(*cache, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      texture = DecodeAvatar(bytes, eng::TextureFormat::RGBA32, true);
    }
    if (!texture) eng::Debug::LogError("KelvraSDK: the cached avatar picture cannot be read: " + filepath);
  }
  if (!texture) {
    eng::Debug::Log("using plavceholder avatar");
    texture = ProfileAvatarPlaceholder;
  }
  AnswerAvatar(std::move(texture), callback);
}

// Downloads a picture, refreshes both cache files and answers with the full or the circular
// version. Strings and callback are taken by value because the coroutine outlives the call across
// frames, and references to the caller's temporaries would dangle.
eng::Coroutine KelvraKit::ReloadAvatarImage(std::string url, std::string filepath, bool circled,
                                            AvatarSpriteCallback callback) {
  eng::Ref<KelvraKit> self(this);
  std::shared_ptr<eng::HttpRequest> download;
  // An address without a scheme separator, including an empty one, starts no request and goes
  // straight to the fallback.
  bool failed = url.find("://") == std::string::npos;
  if (!failed) {
    download = eng::HttpRequest::Get(url);
    download->SetTimeout(static_cast<int>(RequestBuilder::kTimeOut));
    if (!ServerAccess::httpClient) eng::EnsureHttpPump();
    (ServerAccess::httpClient ? *ServerAccess::httpClient : eng::HttpClient::Default()).Send(download);
    while (!download->isDone()) {
      // Checked once per frame while the body arrives, so a large download is stopped early. A
      // body that completes between two checks still meets the same byte limit in DecodeAvatar.
      if (download->bytes().size() > MaxAvatarBytes) {
        download->Abort();
        break;
      }
      co_await eng::NextFrame{};
    }
    failed = download->hasError() || download->status() != 200;
  }
  // The kit may have gone while the coroutine was waiting, so it is looked up again before any
  // member is used. In that case the coroutine ends without calling the callback.
  KelvraKit* kit = self.get();
  if (!kit) co_return;
  if (failed) {
    kit->AnswerFetchAvatarWithLocalImageCopyOrPlaceHolder(filepath, callback);
    co_return;
  }

  auto texture = DecodeAvatar(download->bytes(), eng::TextureFormat::DXT1, false);
  // Drops this reference to the request only after its bytes have been decoded; nothing below
  // reads them.
  download.reset();
  if (!texture) {
    eng::Debug::LogError("KelvraSDK: the downloaded avatar picture cannot be read");
    kit->AnswerFetchAvatarWithLocalImageCopyOrPlaceHolder(filepath, callback);
    co_return;
  }
  const int width = texture->width(), height = texture->height();
  // Half the shorter side keeps the circle within the picture: 128 by 96 gives radius 48 around
  // (64, 48).
  auto circle = CalculateCircleTexture(width, height, static_cast<float>(std::min(width, height)) * 0.5f,
                                       static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f,
                                       *texture);

  if (const auto cache = AvatarCachePath(filepath)) {
    // The suffix is appended to the full name, so avatar.png is accompanied by
    // avatar.pngcircle.png. Both versions are stored whatever circled says.
    const fs::path circlePath = cache->string() + "circle.png";
    std::error_code ec;
    // Reached only once a new picture has been decoded. Removal errors are ignored, since a
    // missing file is normal on first use.
    fs::remove(*cache, ec);
    fs::remove(circlePath, ec);
    std::string error;
    // The second write is skipped if the first fails, so error describes the first failure. A
    // cache failure is only logged; the picture in memory is still delivered below.
    if (!WriteBytes(*cache, texture->EncodeToPNG(), error) || !WriteBytes(circlePath, circle->EncodeToPNG(), error))
      eng::Debug::Log("KelvraSDK: Failed writing Avatar cache: " + error);
  } else {
    eng::Debug::LogError("KelvraSDK: the avatar cache path is not usable: " + filepath);
  }
  kit->AnswerAvatar(circled ? circle : texture, callback);
}

}  // namespace KelvraSDK
