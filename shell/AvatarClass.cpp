/*
 * Converts the player's avatar between base64 PNG text, a cached PNG file and textures, and builds
 * the square and circular sprites that the avatar images show. Start collects those images, picks
 * a picture, builds the sprites and then hands them out, an order that matters because
 * setTextureToUITexture only passes on what BuildSprites last made. Text that cannot be used turns
 * into a default picture drawn in code, while an unusable cache file gives null so that the caller
 * can try another source.
 */
#include "shell/AvatarClass.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/data/Base64.h"
#include "platform/data/Image.h"
#include "platform/engine/AtomicFile.h"
#include "platform/ui/canvas/Image.h"
#include "shell/profile/Profile.h"

using namespace eng;

eng::Ref<AvatarClass> AvatarClass::instance_;

namespace {

// A grey head-and-shoulders silhouette on a light disc, transparent outside the disc.
std::string makeDefaultAvatar() {
  constexpr int kSize = AvatarClass::kDefaultAvatarSide;
  // The centre lies between pixel indices: with a side of 4 they run from 0 to 3, and the middle
  // is 1.5.
  constexpr float c = (kSize - 1) / 2.0f, radius = kSize / 2.0f;
  RgbaImage img;
  img.width = img.height = kSize;
  img.pixels.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - c, dy = y - c;
      // Skipped pixels keep the zero alpha from the assign above, which is what makes the outside
      // transparent.
      if (dx * dx + dy * dy > radius * radius) continue;
      const float hy = y - kSize * 0.375f, headR = kSize * 0.17f;
      const bool head = dx * dx + hy * hy < headR * headR;
      // The shoulders start at 0.6 of the height and widen downwards, from a half-width of 0.31 of
      // the side to nearly 0.39 at the bottom edge (0.31 + 0.4 * 0.2). The disc test above has
      // already cut off what sticks out.
      const bool body = y > kSize * 0.6f && std::fabs(dx) < kSize * 0.31f + (y - kSize * 0.6f) * 0.2f;
      std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
      p[0] = p[1] = p[2] = (head || body) ? 120 : 220;
      p[3] = 255;
    }
  auto png = EncodePng(img);
  return png ? Base64Encode(std::span<const std::uint8_t>(*png)) : std::string();
}

// The same byte cap is applied to the base64 text, to the cache file and to the PNG data given to
// the decoder.
ImageLimits AvatarLimits() {
  ImageLimits limits;
  limits.maxBytes = AvatarClass::MaxAvatarTextBytes;
  limits.maxWidth = limits.maxHeight = AvatarClass::MaxAvatarSide;
  limits.maxPixels = static_cast<std::uint64_t>(AvatarClass::MaxAvatarSide) * AvatarClass::MaxAvatarSide;
  return limits;
}

// Only PNG: an avatar is a PNG by its format, and the decoder's limits keep a hostile header
// from taking memory.
std::optional<RgbaImage> DecodeAvatar(std::span<const std::uint8_t> bytes) {
  if (!IsPng(bytes)) return std::nullopt;
  auto img = DecodePng(bytes, AvatarLimits());
  if (!img || !img->valid()) return std::nullopt;
  return img;
}

std::shared_ptr<Texture2D> TextureOf(const RgbaImage& img) {
  auto texture = Texture2D::Create(img.width, img.height, TextureFormat::ARGB32, false, true);
  texture->hideFlags = HideFlags::HideAndDontSave;
  texture->filterMode = FilterMode::Point;
  std::vector<Color32> pixels(static_cast<std::size_t>(img.width) * img.height);
  // Decoded rows run top to bottom, texture rows bottom to top.
  for (int y = 0; y < img.height; ++y) {
    // With a height of 3, texture row 0 is read from decoded row 2. Without the flip, pictures
    // would stand on their heads.
    const std::uint8_t* row = img.pixels.data() + static_cast<std::size_t>(img.height - 1 - y) * img.width * 4;
    for (int x = 0; x < img.width; ++x)
      pixels[static_cast<std::size_t>(y) * img.width + x] = Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

// Decoded once and kept, while each DefaultTexture call makes a fresh texture from it. Going
// through the base64 text keeps the default picture and the default text the same image.
const RgbaImage& DefaultAvatarImage() {
  static const RgbaImage image = [] {
    auto bytes = Base64Decode(AvatarClass::defultAvatarString());
    auto img = bytes ? DecodePng(*bytes) : std::nullopt;
    if (img) return *img;
    // Cannot happen with the built-in text; a blank picture of the right size all the same.
    RgbaImage blank;
    blank.width = blank.height = AvatarClass::kDefaultAvatarSide;
    blank.pixels.assign(static_cast<std::size_t>(blank.width) * blank.height * 4, 0);
    return blank;
  }();
  return image;
}

std::shared_ptr<Texture2D> DefaultTexture() { return TextureOf(DefaultAvatarImage()); }

bool Exists(const std::string& path) {
  std::error_code ec;
  // The error_code overload does not throw on a file system error; such a path counts as missing.
  return std::filesystem::exists(path, ec);
}

}  // namespace

const std::string& AvatarClass::defultAvatarString() {
  static const std::string avatar = makeDefaultAvatar();
  return avatar;
}

AvatarClass* AvatarClass::Instance() { return FindCached(instance_); }

std::string AvatarClass::ProfileImagePath() { return Application::persistentDataPath() + "/ProfileImage.png"; }

std::shared_ptr<Texture2D> AvatarClass::Base64ToTexture2D(const std::string& encodedData) {
  if (encodedData.empty()) return DefaultTexture();
  // Tested before decoding, so an oversized text costs no decoding work or memory.
  if (encodedData.size() > MaxAvatarTextBytes) {
    Debug::Log("Base64ToTexture2D: an avatar text of " + std::to_string(encodedData.size()) +
               " characters is past the cap; the default avatar stands in");
    return DefaultTexture();
  }
  auto bytes = Base64Decode(encodedData);
  if (!bytes) return DefaultTexture();
  auto img = DecodeAvatar(*bytes);
  if (!img) {
    Debug::Log("Base64ToTexture2D: not a usable PNG; the default avatar stands in");
    return DefaultTexture();
  }
  return TextureOf(*img);
}

std::shared_ptr<Texture2D> AvatarClass::Base64ToTexture2D(const std::optional<std::string>& encodedData) {
  return encodedData ? Base64ToTexture2D(*encodedData) : DefaultTexture();
}

// Takes null as no avatar. It also keeps calls with a string literal unambiguous, as a literal
// converts equally well to the string and to the optional.
std::shared_ptr<Texture2D> AvatarClass::Base64ToTexture2D(const char* encodedData) {
  return encodedData ? Base64ToTexture2D(std::string(encodedData)) : DefaultTexture();
}

std::string AvatarClass::Texture2DToBase64(const Texture2D& texture) {
  const std::vector<std::uint8_t> png = texture.EncodeToPNG();
  return Base64Encode(std::span<const std::uint8_t>(png));
}

// Copies a disc of radius r around (cx, cy) of the source into a new texture. The first parameter,
// h, is used as the width: it goes first into Create, and BuildSprites passes the width there.
std::shared_ptr<Texture2D> AvatarClass::CalculateCircleTexture(int h, int w, float r, float cx, float cy,
                                                                const Texture2D& sourceTex) {
  auto target = Texture2D::Create(h, w);
  const int tw = target->width(), th = target->height();
  const int sw = sourceTex.width(), sh = sourceTex.height();
  const std::vector<Color32>& source = sourceTex.GetPixels32();
  // Every pixel is written: what the disc does not cover is transparent, whatever the shape.
  std::vector<Color32> pixels(static_cast<std::size_t>(tw) * th, Color32(0, 0, 0, 0));
  // The corner of the disc's bounding box becomes pixel (0, 0) of the target. For an 82 by 82
  // source, r, cx and cy are 41, so the corner is (0, 0) and pixels keep their places; pixel (0,
  // 0) lies about 58 from the centre and stays transparent.
  const int x0 = static_cast<int>(cx - r), y0 = static_cast<int>(cy - r);
  for (int x = x0; x < cx + r; ++x)
    for (int y = y0; y < cy + r; ++y) {
      const int tx = x - x0, ty = y - y0;
      // Two separate bounds: this one guards writes to the target, the next one reads from the
      // source, since the disc may reach past either.
      if (tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
      if (x < 0 || y < 0 || x >= sw || y >= sh) continue;
      const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      if (d <= r) pixels[static_cast<std::size_t>(ty) * tw + tx] = source[static_cast<std::size_t>(y) * sw + x];
    }
  target->SetPixels32(pixels);
  target->Apply();
  return target;
}

// Replaces both sprites together so that they show the same picture; a null texture leaves the
// earlier ones in place. Images on screen change only when setTextureToUITexture runs.
void AvatarClass::BuildSprites(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return;
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  const Rect rect(0, 0, w, h);
  avatarSprite = Sprite::Create(texture, rect, {0.5f, 0.5f});
  auto circle = CalculateCircleTexture(texture->width(), texture->height(), std::min(w, h) * 0.5f, w * 0.5f,
                                       h * 0.5f, *texture);
  avatarSpriteCircular = Sprite::Create(circle, rect, {0.5f, 0.5f});
}

std::shared_ptr<Texture2D> AvatarClass::LoadProfileImage(bool logMissing) {
  const std::string path = ProfileImagePath();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (logMissing) Debug::Log("ProfileImage.png cannot be read");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(4096);
  char buffer[4096];
  // The last read usually comes up short and fails, yet its bytes count, hence the gcount test. A
  // file of 5000 bytes arrives as 4096 and then 904.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    // Stops soon after the cap is passed, so a huge file is never read whole into memory.
    if (bytes.size() > MaxAvatarTextBytes) break;
  }
  // Only bad() means a read error here; the fail and end-of-file flags are set by every normal end
  // of the loop.
  if (in.bad() || bytes.size() > MaxAvatarTextBytes) {
    Debug::Log("ProfileImage.png cannot be read or is too big");
    return nullptr;
  }
  auto img = DecodeAvatar(bytes);
  if (!img) {
    Debug::Log("ProfileImage.png is not a usable picture");
    return nullptr;
  }
  return TextureOf(*img);
}

// A failed write is logged and goes no further, so the avatar in memory stays usable. A null
// logLine means success is not logged.
void AvatarClass::WriteProfileImage(const Texture2D& texture, const char* logLine) {
  const std::vector<std::uint8_t> png = texture.EncodeToPNG();
  std::string error;
  if (!AtomicFile::Write(ProfileImagePath(), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                         &error)) {
    Debug::Log("ProfileImage.png not written: " + error);
    return;
  }
  if (logLine) Debug::Log(logLine);
}

void AvatarClass::Start() {
  avatarImageList.clear();
  for (AvatarImage* image : FindObjectsOfType<AvatarImage>(true)) avatarImageList.emplace_back(image);
  avatarImage = Texture2D::Create(82, 82);
  // With the flag set, the sources are tried in order: cache file, offline profile, default
  // picture. Without it, the cache file is neither read nor written.
  if (PlayerPrefs::GetInt("GoogleLogin", 0) == 1) {
    std::shared_ptr<Texture2D> cached;
    if (Exists(ProfileImagePath())) {
      Debug::Log("<color=#FF00FF> Avatar Exist</color>");
      cached = LoadProfileImage(true);
    }
    if (cached) {
      avatarImage = cached;
    } else if (const auto& offline = Profile::Instance().Offline) {
      // No cached picture, or a damaged one: the profile's text, written as the cache.
      avatarImage = Base64ToTexture2D(offline->PlayerAvatar->LocalValue);
      WriteProfileImage(*avatarImage, nullptr);
    } else {
      // An offline start before any profile: the default, and no cache file, so the real
      // avatar is written once a profile is there.
      avatarImage = DefaultTexture();
    }
    BuildSprites(avatarImage);
  } else {
    BuildSprites(defaultAvatar ? defaultAvatar : DefaultTexture());
  }
  setTextureToUITexture();
}

void AvatarClass::setTextureToUITexture() {
  for (const Ref<AvatarImage>& ref : avatarImageList) {
    AvatarImage* image = ref.get();
    // An image in the list may be gone by now, so each reference is checked again on every pass.
    if (!image) continue;
    // The Image component is looked up once and remembered; the object is activated only on that
    // first pass, so one hidden later is not shown again by this call.
    if (!image->avatarImage) {
      image->avatarImage = image->GetComponent<Image>();
      image->gameObject()->SetActive(true);
    }
    if (Image* ui = image->avatarImage.get()) ui->setSprite(image->isCircular ? avatarSpriteCircular : avatarSprite);
  }
}

// Stores the picture's text in avatar.txt, in the preference and, if there is one, in the offline
// profile. A failed file write is logged and does not stop the other two.
void AvatarClass::setAvatarByTexture2D(const std::shared_ptr<Texture2D>& avatarTexure2D) {
  if (!avatarTexure2D) return;
  const std::string text = Texture2DToBase64(*avatarTexure2D);
  std::string error;
  if (!AtomicFile::Write(Application::persistentDataPath() + "/avatar.txt", text, &error))
    Debug::Log("avatar.txt not written: " + error);
  PlayerPrefs::SetString("PlayerAvatar", text);
  Profile& profile = Profile::Instance();
  if (profile.Offline) {
    profile.Offline->PlayerAvatar->LocalValue = text;
    profile.UpdateAndSaveOffline();
  } else {
    Debug::Log("setAvatarByTexture2D: no profile yet; the avatar is kept in the preference only");
  }
  BuildSprites(avatarTexure2D);
  if (!Exists(ProfileImagePath())) WriteProfileImage(*avatarTexure2D, "<color=#FF00FF> Avatar Created</color>");
  hasAvatar = avatarFetched = true;
}

// A readable cache file wins over the text passed in. The text is decoded, and written as the new
// cache, only when that file is missing or damaged.
void AvatarClass::setAvatarByStringByte(const std::string& avatarBytesString) {
  avatarImage = Texture2D::Create(82, 82);
  std::shared_ptr<Texture2D> cached;
  if (Exists(ProfileImagePath())) {
    Debug::Log("<color=#FF00FF> Avatar Exist</color>");
    cached = LoadProfileImage(true);
  }
  if (cached) {
    avatarImage = cached;
  } else {
    Debug::Log("<color=#FF00FF> Avatar Not Exist</color>");
    avatarImage = Base64ToTexture2D(avatarBytesString);
    BuildSprites(avatarImage);
    WriteProfileImage(*avatarImage, nullptr);
  }
  setTextureToUITexture();
}

void AvatarClass::setDefaultAvatar() {
  avatarImage = defaultAvatar ? defaultAvatar : DefaultTexture();
  opponentAvatarImage = defaultOpponentAvatar ? defaultOpponentAvatar : DefaultTexture();
  // Shown on every listed image, circular ones included. The avatarSprite members are left alone,
  // so the next setTextureToUITexture replaces this sprite with them.
  auto square = Sprite::Create(avatarImage, Rect(0, 0, float(avatarImage->width()), float(avatarImage->height())));
  for (const Ref<AvatarImage>& ref : avatarImageList) {
    AvatarImage* image = ref.get();
    if (!image) continue;
    if (!image->avatarImage) image->avatarImage = image->GetComponent<Image>();
    if (Image* ui = image->avatarImage.get()) ui->setSprite(square);
  }
}

std::shared_ptr<Texture2D> AvatarClass::ScaleTexture(const Texture2D& source, int targetWidth, int targetHeight) {
  auto result = Texture2D::Create(targetWidth, targetHeight, source.format(), true);
  const int tw = result->width(), th = result->height();
  std::vector<Color32> pixels(static_cast<std::size_t>(tw) * th);
  for (int i = 0; i < tw * th; ++i) {
    // Pixels are numbered row by row: with a width of 4, i = 6 is x = 2, y = 1. Dividing by the
    // width samples at 0, 0.25, 0.5 and 0.75, so the coordinate never reaches 1.
    const int x = i % tw, y = i / tw;
    pixels[i] = source.GetPixelBilinear(float(x) / tw, float(y) / th);
  }
  result->SetPixels32(pixels);
  result->Apply();
  return result;
}

// Reads the size from a PNG header without decoding. Width and height are four-byte big-endian
// numbers at offsets 16 and 20, and only their low halves are read, which covers sides up to
// 65535. True means only that there were enough bytes, as the signature is not checked; on false
// the outputs are untouched.
bool AvatarClass::GetImageSize(std::span<const std::uint8_t> imageData, int& width, int& height) {
  if (imageData.size() < 24) return false;
  width = ReadInt(imageData, 18);
  height = ReadInt(imageData, 22);
  return true;
}

// Joins two bytes, high one first: 0x01 and 0x2C give 256 + 44 = 300. An offset whose second byte
// would lie past the end gives 0.
int AvatarClass::ReadInt(std::span<const std::uint8_t> imageData, std::size_t offset) {
  if (offset + 1 >= imageData.size()) return 0;
  return (imageData[offset] << 8) | imageData[offset + 1];
}
