// Avatar pictures: the circle cut, the download and PNG cache, and the fallbacks for a failed
// download, a bad picture and a path outside the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/KitOperationsSupport.h"
#include "platform/data/Image.h"
#include "platform/engine/Application.h"

namespace {

using namespace KelvraSDK;
namespace fs = std::filesystem;

std::shared_ptr<eng::Texture2D> Gradient(int w, int h) {
  auto texture = eng::Texture2D::Create(w, h);
  std::vector<eng::Color32> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.emplace_back(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255);
  texture->SetPixels32(pixels);
  return texture;
}

std::vector<std::uint8_t> Png(int w, int h) { return Gradient(w, h)->EncodeToPNG(); }

TEST(AvatarCircle, CutsTheCircleAndLeavesTheRestTransparent) {
  const auto square = Gradient(100, 100);
  const auto circle = KelvraKit::CalculateCircleTexture(100, 100, 50, 50, 50, *square);
  ASSERT_EQ(circle->width(), 100);
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{0, 0}, {99, 0}, {0, 99}, {99, 99}, {10, 10}})
    EXPECT_EQ(eng::Color32(circle->GetPixel(x, y)).a, 0) << x << "," << y;
  EXPECT_EQ(eng::Color32(circle->GetPixel(50, 50)), eng::Color32(square->GetPixel(50, 50)));
  EXPECT_EQ(eng::Color32(circle->GetPixel(0, 50)), eng::Color32(square->GetPixel(0, 50)));  // distance exactly r

  // Not square: the square of the shorter side at the lower left, the rest never written.
  const auto wide = Gradient(200, 100);
  const auto cut = KelvraKit::CalculateCircleTexture(200, 100, 50, 100, 50, *wide);
  EXPECT_EQ(cut->width(), 200);
  EXPECT_EQ(eng::Color32(cut->GetPixel(50, 50)), eng::Color32(wide->GetPixel(100, 50)));
  EXPECT_EQ(eng::Color32(cut->GetPixel(150, 50)).a, 0);
}

class KitAvatarTest : public backendtest::KitTest {
 public:
  void SetUp() override {
    KitTest::SetUp();
    kit().ProfileAvatarPlaceholder = eng::Texture2D::Solid(4, 4, eng::Color(0, 0, 1, 1));
    fake_.contentType = "image/png";
  }
  std::shared_ptr<eng::Sprite> Reload(const std::string& url, const std::string& path, bool circled) {
    std::optional<std::shared_ptr<eng::Sprite>> answer;
    kit().StartCoroutine(kit().ReloadAvatarImage(url, path, circled, [&](std::shared_ptr<eng::Sprite> s) { answer = s; }));
    EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }));
    return answer.value_or(nullptr);
  }
  std::string Data(const std::string& name) const { return (fs::path(dataDir_) / name).string(); }
  bool IsPlaceholder(const std::shared_ptr<eng::Sprite>& sprite) {
    return sprite && sprite->texture() == kit().ProfileAvatarPlaceholder;
  }

  backendtest::FakeHttpServer fake_;
};

TEST_F(KitAvatarTest, DownloadsCutsAndCaches) {
  const auto bytes = Png(64, 48);
  fake_.reply.assign(bytes.begin(), bytes.end());
  const std::string path = Data("avatar.png");

  auto plain = Reload(fake_.baseUrl() + "a.png", path, false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->texture()->width(), 64);
  EXPECT_EQ(plain->texture()->height(), 48);
  EXPECT_EQ(plain->normalizedPivot().x, 0.5f);
  EXPECT_EQ(kit().AvatarSprite, plain);
  ASSERT_TRUE(fs::exists(path));
  ASSERT_TRUE(fs::exists(path + "circle.png"));  // written even when the plain one is asked for
  std::ifstream in(path + "circle.png", std::ios::binary);
  std::vector<std::uint8_t> circleBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto circleFile = eng::DecodePng(circleBytes);
  ASSERT_TRUE(circleFile);
  EXPECT_EQ(circleFile->width, 64);
  EXPECT_EQ(circleFile->pixels[3], 0);  // a corner is transparent

  auto circled = Reload(fake_.baseUrl() + "a.png", path, true);
  EXPECT_EQ(circled->texture()->GetPixel(0, 0).a, 0.0f);
  EXPECT_EQ(fake_.last().path, "/a.png");
}

TEST_F(KitAvatarTest, FallsBackToTheCacheOrThePlaceholder) {
  const std::string path = Data("avatar.png");
  // Nothing cached and no picture to be had: the placeholder.
  fake_.status = 404;
  EXPECT_TRUE(IsPlaceholder(Reload(fake_.baseUrl() + "missing.png", path, true)));
  std::optional<std::shared_ptr<eng::Sprite>> answer;
  kit().AnswerFetchAvatarWithLocalImageCopyOrPlaceHolder("", [&](auto s) { answer = s; });
  EXPECT_TRUE(IsPlaceholder(*answer));

  // A good download is cached; a later failed or bad one answers from that cache and keeps it.
  fake_.status = 200;
  const auto good = Png(20, 20);
  fake_.reply.assign(good.begin(), good.end());
  Reload(fake_.baseUrl() + "a.png", path, false);
  const auto cachedSize = fs::file_size(path);
  for (const std::string& reply : {std::string("\x89PNG\r\n\x1a\n broken"), std::string("<html>not a picture</html>")}) {
    fake_.reply = reply;
    auto sprite = Reload(fake_.baseUrl() + "a.png", path, true);
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(IsPlaceholder(sprite));
    EXPECT_EQ(sprite->texture()->width(), 20);
    EXPECT_EQ(fs::file_size(path), cachedSize);
  }
  // Too big to download or too large to decode.
  KelvraKit::MaxAvatarSide = 16;
  fake_.reply.assign(good.begin(), good.end());
  EXPECT_EQ(Reload(fake_.baseUrl() + "a.png", path, false)->texture()->width(), 4);  // even the cache is too large now
  KelvraKit::MaxAvatarSide = 2048;
  const std::size_t savedMax = KelvraKit::MaxAvatarBytes;
  KelvraKit::MaxAvatarBytes = 10;
  EXPECT_TRUE(IsPlaceholder(Reload(fake_.baseUrl() + "a.png", path, false)));  // and the cache is over the cap
  KelvraKit::MaxAvatarBytes = savedMax;

  // A damaged cache file gives the placeholder.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "garbage";
  answer.reset();
  kit().AnswerFetchAvatarWithLocalImageCopyOrPlaceHolder(path, [&](auto s) { answer = s; });
  EXPECT_TRUE(IsPlaceholder(*answer));
}

TEST_F(KitAvatarTest, APathOutsideTheDataFolderIsNeverTouched) {
  const fs::path outside = fs::path(dataDir_).parent_path() / ("avatar-outside-" + std::to_string(::getpid()) + ".png");
  std::ofstream(outside) << "keep";
  const auto good = Png(8, 8);
  fake_.reply.assign(good.begin(), good.end());
  for (const std::string& path : {outside.string(), std::string("../") + outside.filename().string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(KelvraKit::AvatarCachePath(path));
    eng::LogCapture log;
    auto sprite = Reload(fake_.baseUrl() + "a.png", path, false);
    ASSERT_TRUE(sprite);  // the picture is still handed out
    EXPECT_EQ(sprite->texture()->width(), 8);
    std::ifstream in(outside);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "keep");
    EXPECT_FALSE(fs::exists(outside.string() + "circle.png"));
  }
  fs::remove(outside);
  // A relative path lands inside the data folder.
  EXPECT_EQ(KelvraKit::AvatarCachePath("sub/../a.png")->filename(), "a.png");
  Reload(fake_.baseUrl() + "a.png", "rel.png", false);
  EXPECT_TRUE(fs::exists(Data("rel.png")));
}

TEST_F(KitAvatarTest, AnUnwritableCacheStillGivesTheSprite) {
  const std::string folder = Data("locked");
  fs::create_directories(folder);
  fs::create_directories(folder + "/a.png");  // a folder where the file should go
  std::ofstream(folder + "/a.png/keep") << "x";
  const auto good = Png(8, 8);
  fake_.reply.assign(good.begin(), good.end());
  eng::LogCapture log;
  auto sprite = Reload(fake_.baseUrl() + "a.png", folder + "/a.png", true);
  ASSERT_TRUE(sprite);
  EXPECT_TRUE(log.Contains("KelvraSDK: Failed writing Avatar cache: "));
  EXPECT_FALSE(fs::exists(folder + "/a.pngcircle.png"));  // a failed first write skips the second
}

}  // namespace
