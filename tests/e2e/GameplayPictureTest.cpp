// The gameplay scene drawn after a few seconds of driving is a real picture: not blank, with
// the car in the middle of the view and the road around it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Render.h"
#include "platform/render/TestDisplay.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Captures the gameplay scene at 640 by 360 and sorts its pixels by colour and place, taking a
// pixel near the top left corner as the sky. Three counts then have to pass a share of the
// picture: pixels unlike the sky, red ones in the middle, and others in the bottom corners. Where
// no display can be had, the test is skipped.
struct Rgb {
  int r, g, b;
};

Rgb At(const RgbaImage& img, int x, int y) {
  const std::uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// The three channel differences are added up: 7 off in each makes 21 and counts as the same
// colour, 8 in each makes 24 and does not.
bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24; }
bool Reddish(Rgb c) { return c.r > c.g + 40 && c.r > c.b + 40; }

}  // namespace

using GameplayPicture = testsupport::EngineTest;

TEST_F(GameplayPicture, AFewSecondsIntoARunTheCarAndTheRoadAreOnScreen) {
  std::string why;
  if (!rendertest::TestDisplay::Ensure(&why)) GTEST_SKIP() << why;
  scenes::RegisterAll(engine());
  PlayerPrefs::SetString("ControllerType", "Auto");  // automatic gas: the car drives itself
  ASSERT_TRUE(engine().LoadSceneNow(scenes::kGameplaySceneIndex));

  ScreenshotOptions options;
  options.width = 640;
  options.height = 360;
  options.backend = RenderBackend::Window;
  auto img = CaptureFrame(engine(), 180, options);
  ASSERT_TRUE(img) << "no GL context";
  ASSERT_EQ(img->width, 640);

  const Rgb sky = At(*img, 2, 2);
  int differing = 0, carPixels = 0, groundPixels = 0;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      Rgb c = At(*img, x, y);
      if (!Near(c, sky)) ++differing;
      const bool central = x > img->width / 4 && x < img->width * 3 / 4 && y > img->height / 4;
      if (central && Reddish(c)) ++carPixels;
      // At 640 by 360 this is below row 270, left of column 80 or right of column 560.
      if (y > img->height * 3 / 4 && (x < img->width / 8 || x > img->width * 7 / 8) && !Reddish(c)) ++groundPixels;
    }
  const int total = img->width * img->height;
  EXPECT_GT(differing, total / 20) << "the picture is (nearly) one colour";
  EXPECT_GT(carPixels, total / 100) << "no car colour in the middle of the view";
  EXPECT_GT(groundPixels, total / 100) << "nothing but the car at the bottom corners";
}
