// The toast drawn in a window: a dark box low in the middle of the screen with its text
// written on it, over whatever screen is up, and gone after its 2 s.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "platform/data/Image.h"
#include "platform/render/Render.h"
#include "platform/render/TestDisplay.h"
#include "platform/services/Toast.h"
#include "platform/text/PersianShaper.h"
#include "platform/ui/canvas/Text.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StartScene.h"
#include "support/EngineFixture.h"

using namespace eng;

using ToastPicture = testsupport::EngineTest;

namespace {

// Counts the pixels whose red, green and blue are all above 200, which is how white lettering is
// told from the dark box. The right and lower edges are exclusive, rows run from the top, and the
// rectangle must lie inside the image because the index is used as it stands.
int Letters(const RgbaImage& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
    }
  return n;
}

// The three bytes are widened to int, so a failed comparison prints numbers and not characters.
std::array<int, 3> At(const RgbaImage& img, int x, int y) {  // y from the top
  const std::uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Does nothing when the variable is unset or the encoding fails, so it never decides a test's
// result. The folder must already exist, since opening the stream does not create it.
void Keep(const RgbaImage& img, const char* name) {
  // GAME_TEST_PICTURES=folder keeps the pictures to look at.
  if (const char* out = std::getenv("GAME_TEST_PICTURES"))
    if (auto png = EncodePng(img))
      std::ofstream(std::string(out) + "/" + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), png->size());
}

}  // namespace

TEST_F(ToastPicture, TheToastIsADarkBoxWithItsTextLowInTheMiddleAndGoesAfterTwoSeconds) {
  std::string why;
  if (!rendertest::TestDisplay::Ensure(&why)) GTEST_SKIP() << why;
  scenes::RegisterAll(engine());
  ASSERT_TRUE(engine().LoadSceneNow(scenes::kStartSceneIndex));
  Frames(5);
  Toast::Show("You Can't Change Your Name Again!");
  ScreenshotOptions options;
  options.backend = RenderBackend::Window;
  auto img = CaptureFrame(engine(), 2, options);
  ASSERT_TRUE(img) << "no GL context";
  // Kept before the pixel checks, so the picture is there to look at when one of them fails.
  Keep(*img, "toast.png");
  // The box sits at 15 % of the height from the bottom, 720 x 80 in the middle.
  const int cx = img->width / 2, cy = img->height - img->height * 15 / 100;
  // With half the box being 360 wide, this point lies 20 pixels inside its left edge. On a 720
  // high picture cy is 720 - 108 = 612.
  const auto box = At(*img, cx - 340, cy);
  EXPECT_LT(box[0], 60);
  EXPECT_LT(box[2], 60);
  // The counted area is 700 x 60, so it stays 10 pixels inside the box on each side and bright
  // parts of the screen around it are not taken for letters.
  EXPECT_GT(Letters(*img, cx - 350, cy - 30, cx + 350, cy + 30), 80) << "no text on the toast";

  // 130 frames are the 2 s at 60 frames a second with ten to spare.
  Frames(2 * 60 + 10);
  auto after = CaptureFrame(engine(), 1, options);
  ASSERT_TRUE(after);
  EXPECT_FALSE(GameObject::Find(Toast::kObjectName));
  // A few bright pixels are allowed because the area now shows the screen that lay behind the
  // toast.
  EXPECT_LT(Letters(*after, cx - 350, cy - 30, cx + 350, cy + 30), 10);
}

TEST_F(ToastPicture, APersianToastIsWrittenJoinedAndRightToLeft) {
  std::string why;
  if (!rendertest::TestDisplay::Ensure(&why)) GTEST_SKIP() << why;
  scenes::RegisterAll(engine());
  ASSERT_TRUE(engine().LoadSceneNow(scenes::kStartSceneIndex));
  Frames(5);
  Toast::Show("شارژ شما پر میباشد.");
  ScreenshotOptions options;
  options.backend = RenderBackend::Window;
  auto img = CaptureFrame(engine(), 2, options);
  ASSERT_TRUE(img) << "no GL context";
  Keep(*img, "toast-persian.png");
  const std::string drawn =
      GameObject::Find(Toast::kObjectName)->transform()->Find("Box/Text")->gameObject()->GetComponent<Text>()->text();
  EXPECT_EQ(drawn, PersianShaper::ShapeMultiLine("شارژ شما پر میباشد.", DigitMode::Keep));
  // Without this, a shaper that handed its input back unchanged would pass the comparison above.
  EXPECT_NE(drawn, "شارژ شما پر میباشد.");
  const int cx = img->width / 2, cy = img->height - img->height * 15 / 100;
  EXPECT_GT(Letters(*img, cx - 350, cy - 30, cx + 350, cy + 30), 80) << "no text on the toast";
}
