/*
 * Checks how avatar pictures travel between Base64 text, PNG bytes, textures and the sprites shown
 * in a scene. The first tests call AvatarClass's static functions on single-colour pictures
 * generated in memory, so the expected sizes and colours are known exactly. The fixture tests put
 * a text into the offline profile, build a scene, and then look at the sprites, the log and
 * ProfileImage.png in the data folder. Profile and AvatarClass keep static state that outlives a
 * scene, so the fixture clears it before and after each test. Preferences, profile text and cache
 * file have to be in place before BuildScene, because the avatar is loaded during its frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/data/Base64.h"
#include "platform/data/Image.h"
#include "platform/ui/canvas/Image.h"
#include "shell/AvatarClass.h"
#include "shell/profile/Profile.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

RgbaImage Picture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  RgbaImage img;
  img.width = w;
  img.height = h;
  // Four bytes a pixel: 300 by 200 gives 240,000. The cast comes first so that the whole product
  // is worked out in size_t and not in int.
  img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = r;
    img.pixels[i + 1] = g;
    img.pixels[i + 2] = b;
    img.pixels[i + 3] = 255;
  }
  return img;
}

std::string PngText(int w, int h, std::uint8_t r = 200, std::uint8_t g = 0, std::uint8_t b = 0) {
  auto png = EncodePng(Picture(w, h, r, g, b));
  return Base64Encode(std::span<const std::uint8_t>(*png));
}

// A PNG whose header claims 65535 x 65535 (the rest is a real, small picture's).
std::string HugeHeaderPng() {
  auto png = *EncodePng(Picture(4, 4, 1, 2, 3));
  // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23, high byte first.
  // Clearing the upper two bytes of each and filling the lower two gives 0x0000FFFF, which is
  // 65535. The header's checksum is not recomputed, so it no longer matches either.
  for (int i : {16, 17, 20, 21}) png[i] = 0;
  for (int i : {18, 19, 22, 23}) png[i] = 0xFF;
  return Base64Encode(std::span<const std::uint8_t>(png));
}

// Knows the default avatar by its size alone, so a picture meant to differ from it must not be 256
// by 256.
bool IsDefault(const std::shared_ptr<Texture2D>& t) { return t && t->width() == 256 && t->height() == 256; }

TEST(AvatarDecode, NullEmptyBrokenForeignOrOversizedTextsGiveTheDefaultAvatar) {
  // 10u << 20 is 10,485,760 characters. 'A' is a valid Base64 digit and the length is a multiple
  // of four, so the text is well formed and has to be turned down for its size or its content.
  const std::string tenMiB(10u << 20, 'A');
  const std::optional<std::string> none;
  EXPECT_TRUE(IsDefault(AvatarClass::Base64ToTexture2D(none)));
  // The cast gives the null a const char* type, so this tests a null C string separately from the
  // empty optional above.
  EXPECT_TRUE(IsDefault(AvatarClass::Base64ToTexture2D(static_cast<const char*>(nullptr))));
  // The texts fail at different stages: "%%%" is outside the Base64 alphabet, "not a picture"
  // decodes but is no PNG, and the 600 by 600 picture is a real PNG that is too large.
  for (const std::string& text : {std::string(), std::string("%%%"), Base64Encode(std::string_view("not a picture")),
                                  HugeHeaderPng(), PngText(600, 600), tenMiB}) {
    auto t = AvatarClass::Base64ToTexture2D(text);
    ASSERT_TRUE(t);
    // Only the first 40 characters go into a failure message, since one of the texts is ten MiB
    // long.
    EXPECT_EQ(t->width(), 256) << text.substr(0, 40);
    EXPECT_EQ(t->height(), 256) << text.substr(0, 40);
  }
  // The default is the built-in picture itself.
  auto own = Base64Decode(AvatarClass::defultAvatarString());
  ASSERT_TRUE(own);
  EXPECT_TRUE(IsPng(*own));
}

TEST(AvatarDecode, APngIsSizedFromItsPictureWithPointFilteringAndNoMipmaps) {
  auto t = AvatarClass::Base64ToTexture2D(PngText(300, 200, 10, 20, 30));
  ASSERT_EQ(t->width(), 300);
  ASSERT_EQ(t->height(), 200);
  // This is the last column and the last row, so a picture that was cropped or padded would show
  // here.
  EXPECT_EQ(Color32(t->GetPixel(299, 199)), Color32(10, 20, 30, 255));
  EXPECT_EQ(t->filterMode, FilterMode::Point);
  EXPECT_FALSE(t->mipChain());
  int w = 0, h = 0;
  auto bytes = *Base64Decode(PngText(300, 200));
  ASSERT_TRUE(AvatarClass::GetImageSize(bytes, w, h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  // The height ends at byte 23, counted from zero, so 24 bytes are the least that hold both sizes.
  // With 23 the last byte of the height is missing and the call must fail.
  EXPECT_FALSE(AvatarClass::GetImageSize(std::span<const std::uint8_t>(bytes.data(), 23), w, h));
}

TEST(AvatarDecode, TheCircleOfAWidePictureSitsInTheLowerLeftSquareAndTheRestIsTransparent) {
  auto source = AvatarClass::Base64ToTexture2D(PngText(300, 200, 0, 200, 0));
  auto circle = AvatarClass::CalculateCircleTexture(300, 200, 100, 150, 100, *source);
  ASSERT_EQ(circle->width(), 300);
  ASSERT_EQ(circle->height(), 200);
  EXPECT_EQ(Color32(circle->GetPixel(100, 100)), Color32(0, 200, 0, 255));  // the disc's centre
  // The disc has radius 100 around (100, 100). This point is 98 away from the centre and still
  // inside, while (0, 0) is about 141 away and therefore transparent.
  EXPECT_EQ(circle->GetPixel(100, 2).a, 1.0f);
  EXPECT_EQ(circle->GetPixel(0, 0).a, 0);      // a corner of the disc's square
  EXPECT_EQ(circle->GetPixel(250, 100).a, 0);  // beside the square
  EXPECT_EQ(circle->GetPixel(299, 199).a, 0);
}

class Avatars : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    // Some tests look for log lines, so logging is switched on whatever an earlier test left
    // behind.
    Debug::setLogEnabled(true);
    Profile::Forget();
    AvatarClass::avatarSprite.reset();
    AvatarClass::avatarSpriteCircular.reset();
  }
  void TearDown() override {
    // The static profile and sprites are let go before the engine is torn down, so that they do
    // not hold on to its objects afterwards.
    Profile::Forget();
    AvatarClass::avatarImage.reset();
    AvatarClass::avatarSprite.reset();
    AvatarClass::avatarSpriteCircular.reset();
    EngineTest::TearDown();
  }
  void GivenProfileAvatar(const std::string& text) {
    // A whole new record is put in place, so no value of an earlier one carries over into the
    // test.
    Profile::Instance().Offline = std::make_shared<OfflineProfile>();
    Profile::Instance().Offline->PlayerAvatar->LocalValue = text;
  }
  // A scene with a square and a circular avatar image (the circular one not yet active), and
  // the avatar component.
  AvatarImage* square = nullptr;
  AvatarImage* circular = nullptr;
  void BuildScene() {
    // The objects are created between BeginBuild and EndBuild, and two frames then run so that
    // start-up code has had its turn when this returns. The circular object is switched off before
    // EndBuild, so its AvatarImage has not started by itself; the guest test depends on that.
    engine().BeginBuild();
    GameObject* a = GameObject::Create("Square");
    a->AddComponent<Image>();
    square = a->AddComponent<AvatarImage>();
    GameObject* b = GameObject::Create("Circular");
    b->AddComponent<Image>();
    circular = b->AddComponent<AvatarImage>();
    circular->isCircular = true;
    b->SetActive(false);
    GameObject::Create("Avatars")->AddComponent<AvatarClass>();
    engine().EndBuild();
    Frames(2);
  }
  std::string ImagePath() const { return dataDir_ + "/ProfileImage.png"; }
  std::vector<std::uint8_t> FileBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(Avatars, AGuestSeesTheDefaultAvatarAndNoFileIsWritten) {
  BuildScene();
  ASSERT_TRUE(square->avatarImage && square->avatarImage->sprite());
  // Compares the sprite itself and not its pixels, so the image must show the shared sprite.
  EXPECT_EQ(square->avatarImage->sprite(), AvatarClass::avatarSprite);
  EXPECT_EQ(square->avatarImage->sprite()->texture()->width(), 256);
  EXPECT_TRUE(circular->gameObject()->activeSelf());  // an image that had not started is activated
  EXPECT_EQ(circular->avatarImage->sprite(), AvatarClass::avatarSpriteCircular);
  EXPECT_FALSE(std::filesystem::exists(ImagePath()));
}

TEST_F(Avatars, AGameServicesPlayersPictureIsCachedOnceAndPreferredAfterwards) {
  // With this preference set, the profile's picture goes into the cache file. The guest test
  // leaves it unset and finds no file.
  PlayerPrefs::SetInt("GoogleLogin", 1);
  GivenProfileAvatar(PngText(100, 100, 200, 0, 0));
  BuildScene();
  ASSERT_TRUE(std::filesystem::exists(ImagePath()));
  const std::vector<std::uint8_t> written = FileBytes(ImagePath());
  auto img = DecodePng(written);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 100);
  EXPECT_EQ(Color32(AvatarClass::avatarSprite->texture()->GetPixel(50, 50)), Color32(200, 0, 0, 255));
  EXPECT_EQ(AvatarClass::avatarSpriteCircular->texture()->GetPixel(0, 0).a, 0);

  // Next start: the file wins over a changed profile text, and stays as it was.
  GivenProfileAvatar(PngText(100, 100, 0, 0, 200));
  StartEngine();
  BuildScene();
  // The profile text is blue by now and the file still holds the red picture, so red means that
  // the file was preferred.
  EXPECT_EQ(Color32(AvatarClass::avatarSprite->texture()->GetPixel(50, 50)), Color32(200, 0, 0, 255));
  EXPECT_EQ(FileBytes(ImagePath()), written);
}

TEST_F(Avatars, ADamagedCacheFileGivesWayToTheProfileText) {
  PlayerPrefs::SetInt("GoogleLogin", 1);
  GivenProfileAvatar(PngText(64, 64, 0, 0, 200));
  { std::ofstream(ImagePath(), std::ios::binary) << "\x89PNG damaged"; }
  // The capture has to exist before BuildScene, because the message is logged while the avatar
  // loads.
  LogCapture log;
  BuildScene();
  EXPECT_TRUE(log.Contains("ProfileImage.png is not a usable picture"));
  EXPECT_EQ(Color32(AvatarClass::avatarSprite->texture()->GetPixel(10, 10)), Color32(0, 0, 200, 255));
  auto img = DecodePng(FileBytes(ImagePath()));
  ASSERT_TRUE(img);
  // The damaged file has been replaced: it now decodes to the profile's picture, which is 64
  // pixels wide.
  EXPECT_EQ(img->width, 64);
}

TEST_F(Avatars, AnUnreadableAndUnwritableCacheIsLoggedAndTheGameGoesOnInMemory) {
  PlayerPrefs::SetInt("GoogleLogin", 1);
  GivenProfileAvatar(PngText(64, 64, 0, 0, 200));
  std::filesystem::create_directory(ImagePath());  // neither a file to read nor a place to write
  LogCapture log;
  BuildScene();
  EXPECT_TRUE(log.Contains("ProfileImage.png cannot be read"));
  EXPECT_TRUE(log.Contains("ProfileImage.png not written"));
  EXPECT_EQ(Color32(square->avatarImage->sprite()->texture()->GetPixel(10, 10)), Color32(0, 0, 200, 255));
}

TEST_F(Avatars, SettingTheAvatarFromATextureStoresItsBase64Text) {
  // An offline record has to exist first, since the new text is read back from its PlayerAvatar
  // below.
  GivenProfileAvatar("");
  auto texture = AvatarClass::Base64ToTexture2D(PngText(32, 32, 5, 6, 7));
  AvatarClass::setAvatarByTexture2D(texture);
  // Encoding the same texture again gives the text expected in all three places: avatar.txt, the
  // offline profile and the preference.
  const std::string text = AvatarClass::Texture2DToBase64(*texture);
  const auto saved = FileBytes(dataDir_ + "/avatar.txt");
  EXPECT_EQ(std::string(saved.begin(), saved.end()), text);
  EXPECT_EQ(Profile::Instance().Offline->PlayerAvatar->LocalValue, text);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerAvatar"), text);
  EXPECT_TRUE(std::filesystem::exists(ImagePath()));
  EXPECT_TRUE(AvatarClass::hasAvatar);
  // PNG is lossless, so the stored text decodes to exactly the colour that went in.
  EXPECT_EQ(Color32(AvatarClass::Base64ToTexture2D(text)->GetPixel(3, 3)), Color32(5, 6, 7, 255));
}

}  // namespace
