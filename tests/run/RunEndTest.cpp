// The run end beyond the first end state: the score's limits, a won run stopping the level
// timeline, the online loser report and the bot-race result each happening once per run, and
// the standings cleared after a networked wreck.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "online/ArrangePlayers.h"
#include "run/GameplaySceneFixture.h"
#include "run/wave/WaveExplosion.h"

using namespace eng;
using testsupport::GameplaySceneTest;
using State = ZEP_GameplayHandler::GameOverState;

namespace {

TEST(SoloScore, KilometresAndPointsEachTruncatedAndSaturated) {
  const struct {
    double km;
    float points;
    int score;
  } cases[] = {
      {1.2349, 12.59f, 123 + 125},
      {0, 0, 0},
      {0.0099, 0.09f, 0},
      {0, 1e9f, INT_MAX},  // points x 10 past the int range
      {1e300, 0, INT_MAX},
      {21474836.0, 5, INT_MAX},  // each part fits, the sum does not
      {std::nan(""), 5, 50},
      {3, std::numeric_limits<float>::infinity(), 300},
      {-2, -4, 0},
  };
  for (auto& c : cases) EXPECT_EQ(c.score, ZEP_GameplayHandler::SoloScore(c.km, c.points)) << c.km << " " << c.points;
}

class RunEndOnce : public GameplaySceneTest {
 public:
  void SetUp() override {
    GameplaySceneTest::SetUp();
  }
  void StartSolo(std::vector<float> durations) {
    LoadGameplay();
    run().timeToNextLevel = std::move(durations);
    Frames(1);
    ASSERT_NE(nullptr, car());
  }
  // An online race of two with the local player "7".
  void StartOnline() {
    MainMenuController::isOnline = true;
    LoadGameplay();
    Frames(1);
    room = ServerHandler::instance.get();
    room->carName = "Me";
    room->myMockData.id = "7";
    room->players.resize(2);
    room->players[0].id = "7";
    room->players[0].name = "Seven";
    room->players[1].id = "9";
    ASSERT_NE(nullptr, run().SpawnPlayer(0, true, 7, 1));
    room->playersArray["7"] = car()->gameObject();
  }
  ServerHandler* room = nullptr;
};

TEST_F(RunEndOnce, AWonRunStopsTheTimelineAndCallsOffTheWave) {
  StartSolo({0.5f, 30});
  Frames(FramesFor(0.6f));
  ASSERT_EQ(1, run().gameLevel);
  WaveExplosion* wave = WaveExplosion::Instance();
  wave->isWaveMoving = true;
  run().GameOver(State::Win);
  Frames(FramesFor(1.5f));
  EXPECT_FALSE(wave->isWaveMoving);
  EXPECT_TRUE(run().isGameover);
  EXPECT_EQ(State::Win, run().endState());
  // Nothing rises, and the wave of level 1 never comes.
  Frames(FramesFor(35));
  EXPECT_EQ(1, run().gameLevel);
  EXPECT_FALSE(wave->isWaveMoving);
  EXPECT_FALSE(PlayerPrefs::HasKey("BestScore"));
}

TEST_F(RunEndOnce, TheOnlineLoserIsReportedOnceHoweverManyEndsFire) {
  StartOnline();
  run().GameOver(State::OutOfBattery);
  Frames(2);
  run().StartCoroutine(run().DelayedGameOver(State::Explosion));  // the wave's catch
  run().GameOver(State::GameOver);
  Frames(2);
  run().gameoverByMenu(State::GameOver);  // and the player leaves through the menu
  EXPECT_EQ(std::vector<int>{7}, room->gameData.defeatedId);
  EXPECT_EQ(1, run().lastType);
  EXPECT_EQ(State::OutOfBattery, run().endState());
  EXPECT_FALSE(run().isGameover);  // online the room decides what follows
  EXPECT_FALSE(run().ranking->activeSelf());
  EXPECT_EQ(4, died);  // every end still tells the listeners
}

TEST_F(RunEndOnce, LeavingThroughTheMenuIsTheLossWhenNothingElseEndedTheRace) {
  StartOnline();
  run().gameoverByMenu(State::GameOver);
  EXPECT_EQ(std::vector<int>{7}, room->gameData.defeatedId);
  EXPECT_EQ(2, run().lastType);
  run().GameOver(State::OutOfBattery);
  Frames(2);
  EXPECT_EQ(std::vector<int>{7}, room->gameData.defeatedId);
}

TEST_F(RunEndOnce, TheBotRaceResultIsShownOnceAndItsFirstOutcomeStands) {
  MainMenuController::isOnline = true;
  LoadGameplay();
  Frames(1);
  room = ServerHandler::instance.get();
  room->botMode = true;
  LogCapture log;
  room->fromBot = true;
  room->botLost = true;  // the bot lost to the wave first
  room->kindLoose = 3;
  run().resultForBot();
  room->botLost = false;  // then the local car ran out of battery
  room->kindLoose = 1;
  run().resultForBot();
  EXPECT_TRUE(room->botLost);
  EXPECT_EQ(3, room->kindLoose);
  EXPECT_TRUE(run().resultPanel->activeSelf());
  EXPECT_EQ(1, log.Count("gauges SpeedoMeter"));
}

TEST_F(RunEndOnce, ANetworkedWreckStopsAndClearsTheStandingsAfterItsReport) {
  StartOnline();
  run().network = true;
  auto* standings = GameObject::Create("Standings")->AddComponent<ArrangePlayers>();
  GameObject* icon = GameObject::Create("Icon");
  icon->transform()->SetParent(standings->transform(), false);
  GameObject* tails = GameObject::Create("Tails");
  standings->tales = tails;
  GameObject* tail = GameObject::Create("Tail");
  tail->transform()->SetParent(tails->transform(), false);
  Ref<GameObject> iconRef = icon, tailRef = tail;
  Frames(1);

  run().GameOver(State::GameOver);
  Frames(FramesFor(4.5f));
  EXPECT_FALSE(standings->stopArranging);
  Frames(FramesFor(1));
  EXPECT_TRUE(standings->stopArranging);
  EXPECT_FALSE(iconRef);
  EXPECT_FALSE(tailRef);
}

}  // namespace
