// The play-charge keeper's refill clock on the UTC clock, its countdown, and the charge check
// of the gameplay scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "online/room/ServerHandler.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Text.h"
#include "shell/ChargeController.h"
#include "shell/MainMenuController.h"
#include "shell/PrefsManager.h"
#include "shell/charges/GameChargeTimer.h"
#include "shell/charges/TimerScript.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

constexpr float kPeriodMs = 60 * 1000;
// Stamps are counted in ticks, so the one-minute period is converted once here and the tests move
// the clock in parts of it.
constexpr std::uint64_t kPeriodTicks = static_cast<std::uint64_t>(kPeriodMs) * GameChargeTimer::kTicksPerMs;
constexpr std::uint64_t kNow = 639000000000000000ull;

// Replaces the keeper's clock with now_, so time stands still until a test moves it. The clock is
// a static that captures this fixture, and TearDown has to clear it before the fixture goes away.
class ChargeKeeper : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    GameChargeTimer::clock = [this] { return now_; };
    engine().RegisterScene(1, "NewMenu", [this] {
      GameObject* go = GameObject::Create("GameChargeTimer");
      // The object stays inactive while it is put together, so the keeper does not start before
      // its period and label are set.
      go->SetActive(false);
      auto* keeper = go->AddComponent<GameChargeTimer>();
      // Read when the scene loads, so a test that wants another period has to set roundTime_
      // before LoadSceneNow.
      keeper->roundTime = roundTime_;
      keeper->chargeTimer = GameObject::Create("ChargeTimer")->AddComponent<Text>();
      go->SetActive(true);
    });
  }
  void TearDown() override {
    GameChargeTimer::clock = nullptr;
    EngineTest::TearDown();
  }
  // Reads the label that the current keeper draws into, which after a second load belongs to the
  // newer scene.
  std::string Label() {
    GameChargeTimer* k = GameChargeTimer::instance.get();
    return k && k->chargeTimer ? k->chargeTimer->text() : "(none)";
  }
  std::uint64_t now_ = kNow;
  float roundTime_ = kPeriodMs;
};

TEST_F(ChargeKeeper, TheRefillGivesWholePeriodsUpToSixAndNeverCountsClockTroubleAsTime) {
  // Half a period is lost, not saved up: 2.5 periods on top of 3 give 5. Twenty periods on top of
  // 5 stop at 6. Stamps that are in the future, unreadable or absent add nothing.
  struct Case {
    const char* what;
    int count;
    std::optional<std::string> stamp;
    int after;
  } cases[] = {
      {"2.5 periods ago", 3, std::to_string(kNow - kPeriodTicks * 5 / 2), 5},
      {"20 periods ago", 5, std::to_string(kNow - kPeriodTicks * 20), 6},
      {"in the future", 3, std::to_string(kNow + kPeriodTicks * 100), 3},
      {"not a number", 3, std::string("abc"), 3},
      {"a negative number", 3, std::string("-5"), 3},
      {"no stamp", 3, std::nullopt, 3},
  };
  for (const auto& c : cases) {
    SetUp();
    PlayerPrefs::SetInt("LeftGames", c.count);
    PlayerPrefs::SetFloat("TimeToChest", kPeriodMs);
    // The stamp is stored as text, because tick counts of this size do not fit into an int or a
    // float without loss.
    if (c.stamp) PlayerPrefs::SetString("LastChestOpen", *c.stamp);
    engine().LoadSceneNow(1);
    Frames(2);
    EXPECT_EQ(PrefsManager::leftgames(), c.after) << c.what;
    // The stamp is now: what was lost is lost, and the clock runs from here.
    EXPECT_EQ(PlayerPrefs::GetString("LastChestOpen"), std::to_string(kNow)) << c.what;
    TearDown();
  }
  // Balances the teardown that the test framework does after the body, since the last case already
  // did its own.
  SetUp();
}

TEST_F(ChargeKeeper, StoredCountsOutsideTheSixSlotsReadAsTheNearestAndFirstStartFillsTheSet) {
  struct {
    std::optional<int> stored;
    int reads;
  } cases[] = {{9, 6}, {-3, 0}, {std::nullopt, 6}};
  for (const auto& c : cases) {
    SetUp();
    if (c.stored) PlayerPrefs::SetInt("LeftGames", *c.stored);
    engine().LoadSceneNow(1);
    Frames(2);
    EXPECT_EQ(PrefsManager::leftgames(), c.reads);
    // With a full set there is nothing to wait for, so the countdown is blank.
    if (c.reads == 6) EXPECT_EQ(Label(), "");
    TearDown();
  }
  SetUp();
  PrefsManager::setLeftgames(12);
  EXPECT_EQ(PlayerPrefs::GetInt("LeftGames"), 6);
}

TEST_F(ChargeKeeper, APeriodOfZeroOrLessIsRefusedWithoutDividingByIt) {
  // Both places a period can come from are bad here: the component's is 0 and the stored one is
  // -5. The stamp is three good periods old, so a count still at 2 shows that no refill was worked
  // out.
  roundTime_ = 0;
  PlayerPrefs::SetInt("LeftGames", 2);
  PlayerPrefs::SetFloat("TimeToChest", -5);
  PlayerPrefs::SetString("LastChestOpen", std::to_string(kNow - kPeriodTicks * 3));
  LogCapture log;
  engine().LoadSceneNow(1);
  Frames(5);
  EXPECT_EQ(PrefsManager::leftgames(), 2);
  EXPECT_TRUE(log.Contains("not above 0"));
}

TEST_F(ChargeKeeper, TheCountdownShowsWholeSecondsAndTheKeptKeeperDrawsIntoTheNextMenu) {
  // Rounds to the nearest second before splitting: 3725.2 s becomes 3600 + 120 + 5, and 119.7 s
  // becomes a full two minutes instead of "0h 01m 60s". Negative time shows as zero.
  EXPECT_EQ(GameChargeTimer::CountdownText(3725.2 * 1000), "1h 02m 05s");
  EXPECT_EQ(GameChargeTimer::CountdownText(119.7 * 1000), "0h 02m 00s");
  EXPECT_EQ(GameChargeTimer::CountdownText(-4), "0h 00m 00s");

  PlayerPrefs::SetInt("LeftGames", 6);
  engine().LoadSceneNow(1);
  Frames(1);
  GameChargeTimer* kept = GameChargeTimer::instance.get();
  ASSERT_TRUE(kept);
  kept->FirstRun();  // a run from a full set starts the clock
  EXPECT_EQ(PlayerPrefs::GetString("LastChestOpen"), std::to_string(kNow));
  PrefsManager::setLeftgames(5);
  now_ += kPeriodTicks / 2;
  engine().LoadSceneNow(1);  // back from the run: a second keeper is made
  Frames(2);
  EXPECT_EQ(GameChargeTimer::instance.get(), kept);
  // Half of the 60 s period has passed, so 30 s remain, and the first keeper shows them in the
  // label made by the second load.
  EXPECT_EQ(Label(), "0h 00m 30s");
  EXPECT_EQ(PlayerPrefs::GetString("LastChestOpen"), std::to_string(kNow));  // the copy stamped nothing
  now_ += kPeriodTicks / 4;
  kept->NewRun();  // a run from 5 keeps the running clock
  Frames(1);
  // Another quarter brings it to 15 s. Had NewRun restarted the clock, a full minute would show.
  EXPECT_EQ(Label(), "0h 00m 15s");
}

TEST_F(ChargeKeeper, ASoloStartSpendsItsChargeOnDiskAndAnOnlineStartWithoutOneShowsTheDialog) {
  // Filled in by the scene's builder on each load, so after the second load they point to that
  // load's objects.
  GameObject* dialog = nullptr;
  GameObject* runPanel = nullptr;
  engine().RegisterScene(2, "Gameplay", [&] {
    GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
    auto* check = GameObject::Create("ChargeController")->AddComponent<ChargeController>();
    dialog = GameObject::Create("ChargerDialog");
    dialog->SetActive(false);
    runPanel = GameObject::Create("RunPanel");
    check->chargerDialog = dialog;
    check->runPanel = runPanel;
  });
  MainMenuController::isOnline = false;
  PlayerPrefs::SetInt("LeftGames", 4);
  engine().LoadSceneNow(2);
  Frames(1);
  // Reads the file itself, since PlayerPrefs alone would not show that the spend had reached the
  // disk. 4 - 1 leaves 3.
  std::ifstream in(dataDir_ + "/prefs.json");
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(file.find("\"value\": 3"), std::string::npos) << file;

  MainMenuController::isOnline = true;
  PlayerPrefs::SetInt("LeftGames", 0);
  engine().LoadSceneNow(2);
  Frames(1);
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_FALSE(runPanel->activeSelf());
  EXPECT_EQ(PrefsManager::leftgames(), 0);
  MainMenuController::isOnline = false;
}

TEST_F(ChargeKeeper, TheFreeChestKeepsItsOwnStampAndIsReadyWithoutOne) {
  // Gives the refill clock a very recent stamp. A chest that shared this key would not be ready.
  PlayerPrefs::SetString("LastChestOpen", std::to_string(kNow - 5));
  GameObject* go = GameObject::Create("Chest");
  go->AddComponent<Button>();
  GameObject::Create("Label")->transform()->SetParent(go->transform(), false);
  // Button and label are in place before the TimerScript is added, because it is given neither and
  // has to find both itself.
  go->transform()->GetChild(0)->gameObject()->AddComponent<Text>();
  auto* chest = go->AddComponent<TimerScript>();
  Frames(1);
  EXPECT_TRUE(chest->ChestButton->IsInteractable());
  EXPECT_EQ(chest->chestTimer->text(), "Ready!");
  chest->ClickChest();
  EXPECT_EQ(PlayerPrefs::GetString(TimerScript::kStampKey), std::to_string(kNow));
  EXPECT_EQ(PlayerPrefs::GetString("LastChestOpen"), std::to_string(kNow - 5));
  // Ten million ticks make a second, so this is 10 s of a 300 s wait and leaves 4 min 50 s. The
  // next step brings the total to 310 s, past the end.
  now_ += 10 * 10000000ull;
  Frames(1);
  EXPECT_EQ(chest->chestTimer->text(), "0h 04m 50s ");
  now_ += 300 * 10000000ull;
  Frames(1);
  EXPECT_TRUE(chest->ChestButton->IsInteractable());
}

}  // namespace
