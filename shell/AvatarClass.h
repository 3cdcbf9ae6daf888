#pragma once
// Avatar pictures. Avatars travel as text, the Base64 of a PNG: the player's own is the
// profile's "PlayerAvatar", opponents' come in their realtime records. AvatarClass turns such
// texts into textures, keeps the player's avatar as two process-wide sprites (square and
// circular), caches the player's picture as "/ProfileImage.png" in the data folder, and puts
// the sprites on every AvatarImage of its scene on its first frame.
//
// Base64ToTexture2D is the decoder the lobby cards and the result page use for other players'
// texts, so it trusts nothing: a text past MaxAvatarTextBytes, bytes that are no PNG, or a PNG
// past MaxAvatarSide on a side give the built-in 256 x 256 default avatar, and the picture is
// sized from the decoded result (the decoder checks its limits before taking pixel memory).
// File errors are logged and the game goes on with the picture in memory. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"

#include "shell/AvatarImage.h"

class AvatarClass : public eng::MonoBehaviour {
 public:
  // Caps on an avatar: its text, and each side of its picture.
  static inline std::size_t MaxAvatarTextBytes = 1u << 20;
  static inline int MaxAvatarSide = 512;
  static constexpr int kDefaultAvatarSide = 256;

  // The built-in default avatar, Base64 of a 256 x 256 PNG; made on first use.
  static const std::string& defultAvatarString();

  // Editor-set: the avatar of a player not signed in with game services, and the opponent
  // avatar setDefaultAvatar shows. Null ones stand in as the built-in default.
  std::shared_ptr<eng::Texture2D> defaultAvatar;
  std::shared_ptr<eng::Texture2D> defaultOpponentAvatar;

  // The player's avatar, process-wide.
  static inline std::shared_ptr<eng::Texture2D> avatarImage;
  static inline std::shared_ptr<eng::Sprite> avatarSprite;
  static inline std::shared_ptr<eng::Sprite> avatarSpriteCircular;
  static inline bool avatarFetched = false;
  static inline bool hasAvatar = false;
  static inline bool inFirstPage = false;  // never set; the online panel re-applies only when true

  std::vector<eng::Ref<AvatarImage>> avatarImageList;

  static AvatarClass* Instance();

  void Start() override;

  // A texture of the decoded picture; the default avatar when the text is null, empty, too
  // long, not Base64, not a PNG or too big a picture.
  static std::shared_ptr<eng::Texture2D> Base64ToTexture2D(const std::string& encodedData);
  static std::shared_ptr<eng::Texture2D> Base64ToTexture2D(const std::optional<std::string>& encodedData);
  static std::shared_ptr<eng::Texture2D> Base64ToTexture2D(const char* encodedData);
  static std::string Texture2DToBase64(const eng::Texture2D& texture);
  // An h x w texture (h is the width: the callers pass the source's width first) holding the
  // disc of radius r around (cx, cy) of the source, with the disc's bounding square moved to
  // the lower left, and every other pixel transparent.
  static std::shared_ptr<eng::Texture2D> CalculateCircleTexture(int h, int w, float r, float cx, float cy,
                                                                 const eng::Texture2D& sourceTex);
  // The square and circular sprites of `texture`.
  static void BuildSprites(const std::shared_ptr<eng::Texture2D>& texture);

  void setTextureToUITexture();
  // Makes the texture the player's avatar: the profile's text, the preference, "/avatar.txt"
  // (the Base64 text) and, once, "/ProfileImage.png".
  static void setAvatarByTexture2D(const std::shared_ptr<eng::Texture2D>& avatarTexure2D);
  void setAvatarByStringByte(const std::string& avatarBytesString);
  void setDefaultAvatar();
  static std::shared_ptr<eng::Texture2D> ScaleTexture(const eng::Texture2D& source, int targetWidth,
                                                       int targetHeight);
  std::shared_ptr<eng::Texture2D> GetAvatarTexture() const { return avatarImage; }
  std::shared_ptr<eng::Texture2D> GetOpponentAvatarTexture() const { return opponentAvatarImage; }

  // The size in the PNG header (the low 16 bits of each); false when the bytes are too short.
  static bool GetImageSize(std::span<const std::uint8_t> imageData, int& width, int& height);
  static int ReadInt(std::span<const std::uint8_t> imageData, std::size_t offset);

  static std::string ProfileImagePath();

 private:
  // The cached picture file, or null (logged) when it is missing, unreadable or no avatar.
  static std::shared_ptr<eng::Texture2D> LoadProfileImage(bool logMissing);
  static void WriteProfileImage(const eng::Texture2D& texture, const char* logLine);
  static eng::Ref<AvatarClass> instance_;
  std::shared_ptr<eng::Texture2D> opponentAvatarImage;
};
