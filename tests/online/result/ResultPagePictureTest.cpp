// The result page is drawn over the run: its figures, the place badge and title, and the
// cards in their slots with the local player's colour bar.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "online/result/ResultPageManager.h"
#include "online/room/ServerHandler.h"
#include "platform/data/Image.h"
#include "platform/render/Render.h"
#include "platform/render/TestDisplay.h"
#include "run/hud/GUIController.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"
#include "shell/MainMenuController.h"
#include "support/EngineFixture.h"

using namespace eng;

using ResultPagePicture = testsupport::EngineTest;

TEST_F(ResultPagePicture, ThePageShowsTheBadgeTitleAndOneCardPerPlayerInItsSlot) {
  std::string why;
  if (!rendertest::TestDisplay::Ensure(&why)) GTEST_SKIP() << why;
  MainMenuController::isOnline = false;
  scenes::RegisterAll(engine());
  ASSERT_TRUE(engine().LoadSceneNow(scenes::kGameplaySceneIndex));
  Frames(5);
  ServerHandler* room = ServerHandler::instance.get();
  ASSERT_TRUE(room && room->Result_Canvas);
  room->multiplayer = true;  // the online page, with no connection
  room->myMockData.id = "101";
  for (const char* id : {"101"}) {
    ServerHandler::player p;
    p.id = id;
    p.name = "Lena";
    room->players.push_back(p);
  }
  room->intervalPlayer = {"102", "101", "103", "104"};
  room->gameData.defeatedPlayer = {{"Ravi", 104, 1, 2, ""}, {"Mika", 103, 3, 3, ""}, {"Otto", 102, 2, 4, ""}};
  room->IDs = {"101"};
  room->distances = {5};
  if (GUIController::instance) GUIController::instance->distanceDBL = 5.25;
  room->Result_Canvas->SetActive(true);
  Frames(12);
  ASSERT_TRUE(ResultPageManager::instance);
  ResultPageManager::instance->rankAnswered(1, 0);  // the room's answer: the winner

  ScreenshotOptions options;
  options.backend = RenderBackend::Window;
  auto img = CaptureFrame(engine(), 2, options);
  ASSERT_TRUE(img) << "no GL context";
  if (const char* out = std::getenv("GAME_TEST_PICTURES")) {
    if (auto png = EncodePng(*img)) std::ofstream(std::string(out) + "/result_page.png", std::ios::binary)
                                        .write(reinterpret_cast<const char*>(png->data()), png->size());
  }
  auto at = [&](int x, int y) {  // y from the top
    const std::uint8_t* p = &img->pixels[(static_cast<size_t>(y) * img->width + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Four cards down the right side (slots 0 to 3, 100 px apart from y 150): each body is
  // lit against the dark backdrop; slot 4 stays empty.
  for (int slot = 0; slot < 4; ++slot) {
    const auto c = at(1000, 150 + 56 + 100 * slot);
    EXPECT_GT(c[0] + c[1] + c[2], 150) << "no card in slot " << slot;
  }
  const auto empty = at(1000, 150 + 56 + 400);
  EXPECT_LT(empty[0] + empty[1] + empty[2], 110) << "slot 4 should be empty";
  // The local card (slot 0) carries colour 2, blue, on its left edge.
  const auto bar = at(680 + 20 + 6, 150 + 56);
  EXPECT_GT(bar[2], 150);
  EXPECT_LT(bar[0], 100);
  // The winner's gold badge on the left of the title.
  const auto badge = at(140, 30);
  EXPECT_GT(badge[0], 200);
  EXPECT_GT(badge[1], 150);
}
