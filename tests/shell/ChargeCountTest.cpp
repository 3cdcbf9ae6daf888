// The play-charge count never goes below 0, whatever spends it or was stored before.
#include <gtest/gtest.h>

#include "online/room/ServerHandler.h"
#include "shell/ChargeController.h"
#include "shell/MainMenuController.h"
#include "shell/PrefsManager.h"
#include "support/EngineFixture.h"

using namespace eng;

using ChargeCount = testsupport::EngineTest;

// Each row is stored raw, read through PrefsManager and then spent by a solo start. The stored
// value is checked afterwards as well, so clamping on reading alone would not pass: -41 reads as 0
// and must also be written back as 0.
TEST_F(ChargeCount, NoSpendTakesTheCountBelowZero) {
  MainMenuController::isOnline = false;
  engine().RegisterScene(2, "Gameplay", [] {
    GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
    GameObject::Create("Charges")->AddComponent<ChargeController>();
  });
  struct {
    int stored, after;
  } cases[] = {{2, 1}, {1, 0}, {0, 0}, {-41, 0}};
  for (auto c : cases) {
    PlayerPrefs::SetInt("LeftGames", c.stored);
    EXPECT_EQ(std::max(0, c.stored), PrefsManager::leftgames());
    engine().LoadSceneNow(2);  // a solo start spends a charge
    Frames(1);
    EXPECT_EQ(c.after, PlayerPrefs::GetInt("LeftGames")) << c.stored;
  }
  // The setter clamps too, without any scene involved.
  PrefsManager::setLeftgames(-3);
  EXPECT_EQ(0, PlayerPrefs::GetInt("LeftGames"));
}
