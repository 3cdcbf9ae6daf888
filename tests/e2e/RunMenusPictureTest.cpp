// The pause page is drawn over the run: a dimmed screen, the panel in the middle and the
// title and button captions written on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/data/Image.h"
#include "platform/render/Render.h"
#include "platform/render/TestDisplay.h"
#include "run/menus/InGamePauseMenuManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"
#include "support/EngineFixture.h"

using namespace eng;

using RunMenusPicture = testsupport::EngineTest;

TEST_F(RunMenusPicture, ThePausePageIsDrawnWithItsCaptions) {
  std::string why;
  if (!rendertest::TestDisplay::Ensure(&why)) GTEST_SKIP() << why;
  scenes::RegisterAll(engine());
  ASSERT_TRUE(engine().LoadSceneNow(scenes::kGameplaySceneIndex));
  Frames(30);
  ASSERT_TRUE(InGamePauseMenuManager::instance);
  InGamePauseMenuManager::instance->OnClickBackButton();  // what the back key does

  ScreenshotOptions options;
  options.backend = RenderBackend::Window;
  auto img = CaptureFrame(engine(), 2, options);
  ASSERT_TRUE(img) << "no GL context";
  if (const char* out = std::getenv("GAME_TEST_PICTURES")) {
    if (auto png = EncodePng(*img)) std::ofstream(std::string(out) + "/pause.png", std::ios::binary)
                                        .write(reinterpret_cast<const char*>(png->data()), png->size());
  }
  auto at = [&](int x, int y) {  // y from the top
    const std::uint8_t* p = &img->pixels[(static_cast<size_t>(y) * img->width + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The panel (dark blue-grey) fills the middle; the title band above the buttons has white
  // letters on it.
  const auto panel = at(640 - 240, 360);
  EXPECT_LT(panel[0], 60);
  EXPECT_LT(panel[2], 70);
  int letters = 0;
  for (int y = 360 - 300 + 25; y < 360 - 300 + 75; ++y)
    for (int x = 640 - 200; x < 640 + 200; ++x) {
      const auto c = at(x, y);
      if (c[0] > 200 && c[1] > 200 && c[2] > 200) ++letters;
    }
  EXPECT_GT(letters, 50) << "no title written on the panel";
}
