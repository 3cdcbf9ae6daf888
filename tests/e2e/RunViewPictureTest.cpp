// What a player sees of a run, checked on drawn pictures: the decoration (mountains on the
// horizon, the stadium crowd, the cars' shadows), the chasing wave's warning when it is near
// (red screen edges, flashing beacons, the wave in the rear view, the alarm heard) and the
// blast at the catch, and the game's own --screenshot following the autopilot's run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "platform/data/Image.h"
#include "platform/render/Render.h"
#include "platform/render/TestDisplay.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AudioSource.h"
#include "platform/ui/canvas/Image.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/wave/WaveExplosion.h"
#include "scenes/Autopilot.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const RgbaImage& img, int x, int y) {
  const std::uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Pixels in the rectangle [x0, x1) x [y0, y1) (shares of the picture, rows from the top) that
// pass `test`.
template <class Test>
int Count(const RgbaImage& img, float x0, float y0, float x1, float y1, Test test) {
  int n = 0;
  for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
    for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x) n += test(At(img, x, y));
  return n;
}
int Area(const RgbaImage& img, float x0, float y0, float x1, float y1) {
  return static_cast<int>((x1 - x0) * img.width) * static_cast<int>((y1 - y0) * img.height);
}

bool Sky(Rgb c) { return c.b > c.r + 30 && c.b > c.g + 10; }
bool Asphalt(Rgb c) { return std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 18 && c.r > 35 && c.r < 120; }
bool Mountain(Rgb c) { return c.b > c.r + 25 && c.b > c.g + 15 && c.r < 170 && c.r > 80; }
bool StrongRed(Rgb c) { return c.r > c.g + 70 && c.r > c.b + 70; }
bool Fire(Rgb c) { return c.r > 200 && c.g > 90 && c.b < 170 && c.r > c.b + 60; }
bool Beacon(Rgb c) { return c.r > 180 && c.g > 70 && c.g < 190 && c.b < 90; }

class RunView : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    std::string why;
    if (!rendertest::TestDisplay::Ensure(&why)) GTEST_SKIP() << why;
    scenes::RegisterAll(engine());
    PlayerPrefs::SetString("ControllerType", "Auto");
    ASSERT_TRUE(engine().LoadSceneNow(scenes::kGameplaySceneIndex));
    options.backend = RenderBackend::Window;
  }
  std::optional<RgbaImage> Picture(const std::string& name, int frames = 1) {
    auto img = CaptureFrame(engine(), frames, options);
    // GAME_TEST_PICTURES=folder keeps the pictures to look at.
    if (const char* out = std::getenv("GAME_TEST_PICTURES"); img && out)
      if (auto png = EncodePng(*img))
        std::ofstream(std::string(out) + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    return img;
  }
  ScreenshotOptions options;
};

TEST_F(RunView, TheHorizonHasMountainsTheStandACrowdAndTheCarAShadow) {
  auto img = Picture("decoration", 200);
  ASSERT_TRUE(img) << "no GL context";
  // Above the horizon (about 37 % down) the mountains stand against the sky.
  EXPECT_GT(Count(*img, 0, 0.2f, 1, 0.37f, Mountain), Area(*img, 0, 0.2f, 1, 0.37f) / 10);
  EXPECT_GT(Count(*img, 0.3f, 0.13f, 0.7f, 0.16f, Sky), Area(*img, 0.3f, 0.13f, 0.7f, 0.16f) / 2);
  // The stand on the left is full of people in coloured shirts (blue and yellow ones).
  auto shirt = [](Rgb c) {
    return (c.b > 180 && c.r < 80 && c.g < 120) || (c.r > 200 && c.g > 180 && c.b < 90);
  };
  EXPECT_GT(Count(*img, 0, 0.2f, 0.2f, 0.5f, shirt), 150);
  // Right under the car's tail the road is shaded darker than the asphalt around it.
  auto dark = [](Rgb c) { return c.r < 40 && c.g < 40 && c.b < 45; };
  EXPECT_GT(Count(*img, 0.42f, 0.86f, 0.58f, 0.93f, dark), 200);
}

TEST_F(RunView, WhenTheWaveIsNearTheEdgesPulseRedBeaconsFlashTheRearViewShowsItAndTheAlarmSounds) {
  scenes::Autopilot pilot(scenes::Autopilot::Goal::Wave);
  pilot.Attach(engine());
  WaveExplosion* wave = WaveExplosion::Instance();
  ASSERT_NE(nullptr, wave);
  GameObject* edgeObj = GameObject::Find("EdgeLeft");
  ASSERT_NE(nullptr, edgeObj) << "no red alert band at the screen's edge";
  Image* edge = edgeObj->GetComponent<Image>();
  ASSERT_TRUE(FramesUntil([&] { return wave->status() == WaveExplosion::kNear && edge->color().a > 0.45f; }, 4000));
  auto img = Picture("wave-near");
  ASSERT_TRUE(img) << "no GL context";
  ASSERT_EQ(WaveExplosion::kNear, wave->status());
  EXPECT_GT(Count(*img, 0, 0.3f, 0.03f, 0.7f, StrongRed), Area(*img, 0, 0.3f, 0.03f, 0.7f) * 8 / 10);
  EXPECT_GT(Count(*img, 0.97f, 0.3f, 1, 0.7f, StrongRed), Area(*img, 0.97f, 0.3f, 1, 0.7f) * 8 / 10);
  EXPECT_GT(Count(*img, 0.25f, 0.03f, 0.75f, 0.12f, Beacon), 300);
  // The rear view (top middle) is full of the wall of fire.
  EXPECT_GT(Count(*img, 0.38f, 0.15f, 0.62f, 0.33f, Fire), Area(*img, 0.38f, 0.15f, 0.62f, 0.33f) / 8);
  auto* alarm = wave->redAlert->GetComponent<AudioSource>();
  ASSERT_NE(nullptr, alarm);
  EXPECT_TRUE(alarm->isPlaying());

  // Caught: the blast is seen where the wave meets the car.
  ASSERT_TRUE(FramesUntil([&] { return wave->endWavePrefab->activeSelf(); }, 600));
  Frames(2);
  auto caught = Picture("wave-caught");
  ASSERT_TRUE(caught);
  // (The game-over view dims the picture meanwhile; the ball of fire stands at the road's
  // middle, beside the car on its lane.)
  auto burning = [](Rgb c) { return c.r > 100 && c.r > c.b + 80 && c.g > 40; };
  EXPECT_GT(Count(*caught, 0, 0.3f, 1, 0.85f, burning), Area(*caught, 0, 0.3f, 1, 0.85f) / 8);
  pilot.Detach();
}

// The game program itself: a picture of frame N with the autopilot shows the autopilot's run.
class GamePicture : public ::testing::Test {
 public:
  void SetUp() override {
    std::string why;
    if (!rendertest::TestDisplay::Ensure(&why)) GTEST_SKIP() << why;
    game_ = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "game";
    ASSERT_TRUE(std::filesystem::exists(game_)) << game_ << " is not built";
    dir_ = testsupport::FreshDataDir("game-picture");
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // The picture of `frames` frames of scene 2, with the autopilot's goal when one is given; on
  // a seed whose survive run is still on the road well past frame 1800.
  std::optional<RgbaImage> Shot(const std::string& name, int frames, const std::string& goal) {
    const std::string png = dir_ + "/" + name + ".png", data = dir_ + "/" + name;
    std::string cmd = "'" + game_.string() + "' --scene 2 --seed 2 --frames " + std::to_string(frames) +
                      " --screenshot '" + png + "' --data-dir '" + data + "'";
    if (!goal.empty()) cmd += " --autopilot=" + goal;
    cmd += " > '" + dir_ + "/out.txt' 2>&1";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    std::ifstream in(png, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes);
  }
  std::filesystem::path game_;
  std::string dir_;
};

TEST_F(GamePicture, FrameEighteenHundredShowsTheRoadFarAheadUpToTheHorizonAndTheAutopilotsRun) {
  auto driven = Shot("driven", 1800, "survive");
  ASSERT_TRUE(driven) << "the game wrote no picture";
  const RgbaImage& img = *driven;
  // Sky over the upper third, the horizon below it at the middle column.
  EXPECT_GT(Count(img, 0.3f, 0.12f, 0.7f, 0.18f, Sky), Area(img, 0.3f, 0.12f, 0.7f, 0.18f) * 9 / 10);
  // The far end of the road, at the middle column: the horizon.
  int horizon = -1;
  for (int y = img.height / 8; y < img.height && horizon < 0; ++y)
    if (Asphalt(At(img, img.width / 2, y))) horizon = y;
  EXPECT_GT(horizon, img.height / 4);
  EXPECT_LT(horizon, img.height / 2);
  // The road runs from the car up to the horizon.
  EXPECT_GT(Count(img, 0.4f, 0.42f, 0.6f, 0.55f, Asphalt), Area(img, 0.4f, 0.42f, 0.6f, 0.55f) / 2);
  // The car is in the lower third.
  long sumY = 0;
  int carPixels = 0;
  for (int y = img.height / 2; y < img.height; ++y)
    for (int x = img.width / 3; x < img.width * 2 / 3; ++x)
      if (StrongRed(At(img, x, y))) {
        sumY += y;
        ++carPixels;
      }
  ASSERT_GT(carPixels, img.width * img.height / 100);
  EXPECT_GT(sumY / carPixels, img.height * 2 / 3);

  // Without the autopilot the same frame is another run.
  auto alone = Shot("alone", 1800, "");
  ASSERT_TRUE(alone);
  ASSERT_EQ(alone->pixels.size(), img.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < img.pixels.size(); i += 4) differing += img.pixels[i] != alone->pixels[i];
  EXPECT_GT(differing, img.pixels.size() / 4 / 10);
}

}  // namespace
