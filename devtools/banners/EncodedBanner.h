#pragma once
// One banner picture of an event, club or match record: where it lives on the panel server
// and in the file cache, and the texture and sprite shown for it. The image arrives as packed
// Base64 text, is decoded into the texture and kept as the image file's bytes under the
// persistent data folder; when it cannot be had the owner's default sprite is put in its
// place through DefaultTextureSetter. Main thread; replies come through the backend kit.
//
// Banners live in shared_ptrs: the kit's reply callbacks keep the banner they fill alive.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/transport/RequestBundleClass.h"
#include "devtools/banners/BannerTypes.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"

namespace devtools {

class EncodedBanner : public std::enable_shared_from_this<EncodedBanner> {
 public:
  EventImageType type = EventImageType::EventActive;
  BannerDefaultImage defaultImage = BannerDefaultImage::Blue;
  std::string fileName;
  bool isBannerDownloaded = false;
  std::string fullPath;
  bool useDefaultBanner = false;
  // Not in JSON.
  std::string url;
  std::shared_ptr<eng::Texture2D> texture = NewTexture();
  std::shared_ptr<eng::Sprite> sprite;
  std::vector<std::function<void(EncodedBanner&)>> DefaultTextureSetter;

  KELVRA_JSON_FIELDS(type, defaultImage, fileName, isBannerDownloaded, fullPath, useDefaultBanner)

  EncodedBanner() = default;
  // A copy (as the JSON reader makes) starts with a fresh texture and no handlers.
  EncodedBanner(const EncodedBanner& other);
  EncodedBanner& operator=(const EncodedBanner& other);

  // Adds the image download to the bundle; nothing without a url.
  void GetTextureFromServer(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc,
                            std::function<void()> callback);
  // Decodes the unpacked text (Base64 of an image file), stores the bytes at fullPath and shows
  // the picture. False (and the default sprite) when anything on the way fails.
  bool SetAndSave(const std::string& unpacked);
  void GetCachedTexture();
  // The decoded picture of a file, or null when there is none or it does not decode.
  static std::shared_ptr<eng::Texture2D> LoadTexture(const std::string& path);
  void LoadSprite(float pixelsPerUnit);
  void OnDefaultTextureSetter(EncodedBanner& banner);

  // The 2 x 2 texture a banner starts with; still that size after decoding means no picture.
  static std::shared_ptr<eng::Texture2D> NewTexture();
  bool HasNoPicture() const;
  // True for a name that can only name a file directly inside its folder.
  static bool IsPlainFileName(const std::string& name);
  // True for a path inside the persistent data folder (read lexically, no links followed).
  static bool IsInsideDataFolder(const std::string& path);
};

}  // namespace devtools
