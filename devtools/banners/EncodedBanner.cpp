/*
 * Takes one banner from packed text or a cached file to a texture and sprite. A download reply is
 * unpacked, then SetAndSave decodes it, writes the image bytes to fullPath and builds the sprite;
 * GetCachedTexture later starts from that file. The failure paths for unpacking, decoding, storing
 * and loading end in OnDefaultTextureSetter, so the owner's handlers must be registered before
 * either route is taken. Reads and writes of fullPath are first checked against the data folder.
 */
#include "devtools/banners/EncodedBanner.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "backend/data/Zipper.h"
#include "backend/kit/KelvraKit.h"
#include "platform/data/Base64.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace devtools {

namespace fs = std::filesystem;

// The base is started afresh because shared ownership belongs to the object, not to its value.
// Texture, sprite and handlers come from their member initialisers. A new field that copies should
// carry must be added here and in operator=.
EncodedBanner::EncodedBanner(const EncodedBanner& other)
    : std::enable_shared_from_this<EncodedBanner>(),
      type(other.type),
      defaultImage(other.defaultImage),
      fileName(other.fileName),
      isBannerDownloaded(other.isBannerDownloaded),
      fullPath(other.fullPath),
      useDefaultBanner(other.useDefaultBanner),
      url(other.url) {}

EncodedBanner& EncodedBanner::operator=(const EncodedBanner& other) {
  // Without this, assigning a banner to itself would throw away its texture, sprite and handlers.
  if (this == &other) return *this;
  type = other.type;
  defaultImage = other.defaultImage;
  fileName = other.fileName;
  isBannerDownloaded = other.isBannerDownloaded;
  fullPath = other.fullPath;
  useDefaultBanner = other.useDefaultBanner;
  url = other.url;
  // Assignment runs no member initialisers, so the fresh state a copy starts with is set by hand.
  texture = NewTexture();
  sprite.reset();
  DefaultTextureSetter.clear();
  return *this;
}

std::shared_ptr<eng::Texture2D> EncodedBanner::NewTexture() {
  return eng::Texture2D::Create(2, 2, eng::TextureFormat::RGBA32, false);
}

bool EncodedBanner::HasNoPicture() const { return !texture || (texture->width() == 2 && texture->height() == 2); }

bool EncodedBanner::IsPlainFileName(const std::string& name) {
  // Two dots in a row are refused anywhere, so "a..b.png" fails as well as "..".
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  // The length 3 keeps the zero character in the set; without it the string would end before that
  // character.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool EncodedBanner::IsInsideDataFolder(const std::string& path) {
  if (path.empty()) return false;
  const fs::path root = fs::path(eng::Application::persistentDataPath()).lexically_normal();
  const fs::path candidate = fs::path(path).lexically_normal();
  // With the root /data/app, the path /data/app/x/../b.png gives b.png and passes, while
  // /data/app/../c.png gives ../c.png and fails. The root itself gives "." and is refused too.
  const fs::path relative = candidate.lexically_relative(root);
  if (relative.empty() || relative == ".") return false;
  return *relative.begin() != "..";
}

void EncodedBanner::GetTextureFromServer(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc,
                                         std::function<void()> callback) {
  if (url.empty() || !rbc) return;
  auto* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) return;
  std::weak_ptr<EncodedBanner> weak = weak_from_this();
  auto request = kit->GetFile<std::string>(
      url,
      [weak, callback](bool ok, const std::optional<std::string>& data, const std::string&, int) {
        auto self = weak.lock();
        if (!self) return;
        // A failed transfer falls back to the cached file, or to the default when there is none,
        // and does not run the callback.
        if (!ok) {
          self->isBannerDownloaded = false;
          self->GetCachedTexture();
          return;
        }
        std::string error;
        auto unpacked = KelvraSDK::Zipper::UnzipString(data.value_or(""), &error);
        if (!unpacked) {
          eng::Debug::LogError("The banner " + self->fileName + " cannot be unpacked: " + error);
          self->isBannerDownloaded = false;
          self->OnDefaultTextureSetter(*self);
        } else {
          // Marked downloaded only once its file is stored, so a failed store is asked for again.
          self->isBannerDownloaded = self->SetAndSave(*unpacked);
        }
        if (callback) callback();
      },
      false, false, false);
  rbc->Put(request);
}

bool EncodedBanner::SetAndSave(const std::string& unpacked) {
  auto fail = [this](const std::string& why) {
    eng::Debug::LogError("The banner " + fileName + " is not stored: " + why);
    OnDefaultTextureSetter(*this);
    return false;
  };
  auto bytes = eng::Base64Decode(unpacked);
  if (!bytes) return fail("its text is not Base64");
  // Decoding into a separate texture leaves the current one untouched when the bytes are no
  // picture.
  auto decoded = NewTexture();
  if (!decoded->LoadImage(*bytes)) return fail("it is not a PNG or JPEG picture");
  texture = decoded;
  // fullPath is also read from JSON, so it is checked before anything is written there.
  if (!IsInsideDataFolder(fullPath)) return fail("its cache path lies outside the data folder");
  std::error_code ec;
  // An error here is not looked at: if the folder is missing, the stream fails to open and the
  // check after close reports it.
  fs::create_directories(fs::path(fullPath).parent_path(), ec);
  std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  // Closing flushes the buffer, so a write that fails late still shows in the check below.
  out.close();
  if (!out) return fail("its cache file cannot be written");
  LoadSprite(100);
  if (HasNoPicture()) {
    OnDefaultTextureSetter(*this);
    // The file is stored, so this counts as downloaded even though the default is shown.
    return true;
  }
  return true;
}

void EncodedBanner::GetCachedTexture() {
  if (IsInsideDataFolder(fullPath)) {
    if (auto loaded = LoadTexture(fullPath)) {
      texture = loaded;
      LoadSprite(100);
      if (!HasNoPicture()) return;
    }
  }
  OnDefaultTextureSetter(*this);
}

std::shared_ptr<eng::Texture2D> EncodedBanner::LoadTexture(const std::string& path) {
  std::error_code ec;
  // Missing files, folders and look-up errors all give false here, without an exception.
  if (!fs::is_regular_file(path, ec)) return nullptr;
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto texture = NewTexture();
  if (!texture->LoadImage(bytes)) return nullptr;
  return texture;
}

// The sprite spans the whole of the current texture, which must not be null, so call this again
// after replacing the texture.
void EncodedBanner::LoadSprite(float pixelsPerUnit) {
  // The engine samples its own mip level; there is no bias to set.
  sprite = eng::Sprite::Create(texture, eng::Rect(0, 0, static_cast<float>(texture->width()),
                                                  static_cast<float>(texture->height())),
                               {0.5f, 0.5f}, pixelsPerUnit);
}

void EncodedBanner::OnDefaultTextureSetter(EncodedBanner& banner) {
  // A copy: a handler may add handlers.
  const auto handlers = DefaultTextureSetter;
  for (const auto& handler : handlers)
    if (handler) handler(banner);
}

}  // namespace devtools
