// The end of a solo run in the gameplay scene, with the real car: an empty battery, a wreck,
// the first end state taking over, a won run, and continuing after the end.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "run/GameplaySceneFixture.h"

using namespace eng;
using testsupport::GameplaySceneTest;
using State = ZEP_GameplayHandler::GameOverState;

namespace {

class RunEnd : public GameplaySceneTest {
 public:
  void SetUp() override {
    GameplaySceneTest::SetUp();
    LoadGameplay();
    Frames(1);
    ASSERT_NE(nullptr, car());
  }
  // Keeps the car rolling straight ahead at `speed` m/s for `frames` frames.
  void Roll(float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (auto* c = car(); c && c->rigid) c->rigid->setVelocity({0, 0, speed});
      Frames(1);
    }
  }
  bool AnyGaugeShown() {
    for (auto& g : run().gauges)
      if (g->activeSelf()) return true;
    return false;
  }
};

TEST_F(RunEnd, EmptyBatteryEndsTheSoloRun) {
  LogCapture log;
  car()->totalCoins = 12.5f;
  ZEP_PlayerHandler::totalEnergy = 0.3f;
  ASSERT_TRUE(FramesUntil([&] {
    if (car()->rigid) car()->rigid->setVelocity({0, 0, 25});
    return !run().gameStarted;
  }, 120));
  Frames(2);

  ZEP_GameplayHandler& gh = run();
  EXPECT_TRUE(gh.isGameover);
  EXPECT_EQ(1, died);
  EXPECT_FALSE(AnyGaugeShown());
  EXPECT_TRUE(log.Contains("gauges SpeedoMeter"));
  EXPECT_TRUE(gh.outOfFuelImg->activeSelf());
  EXPECT_FALSE(gh.explosionImg->activeSelf());
  EXPECT_TRUE(gh.stateGameover->isPlaying());
  // Kilometres x 100 plus points x 10: well under a kilometre driven, 12.5 points.
  EXPECT_GE(gh.roundScore, 125);
  EXPECT_LT(gh.roundScore, 125 + 100);
  EXPECT_EQ(gh.roundScore, PlayerPrefs::GetInt("BestScore", 0));

  // Five seconds on, the game-over loop takes over.
  Frames(FramesFor(5.2f));
  EXPECT_TRUE(gh.stateGameoverLoop->isPlaying());
}

TEST_F(RunEnd, WreckOnADestroyerEndsTheSoloRun) {
  // Let the grace period of the spawn pass, then run into a solid obstacle in the lane.
  Roll(0, FramesFor(1.2f));
  const float z = car()->transform()->position().z;
  GameObject* wall = GameObject::Create("Obstacle");
  wall->setLayer(LayerMask::NameToLayer("DestroyerObject"));
  wall->transform()->setPosition({0, car()->transform()->position().y + 0.5f, z + 12});
  wall->AddComponent<BoxCollider>()->setSize({6, 2, 1});

  PlayerPrefs::SetInt("BestScore", 1000000);
  ASSERT_TRUE(FramesUntil([&] {
    if (car()->rigid && run().gameStarted) car()->rigid->setVelocity({0, 0, 20});
    return !run().gameStarted;
  }, 180));
  Frames(2);
  ZEP_GameplayHandler& gh = run();
  EXPECT_TRUE(gh.isGameover);
  EXPECT_EQ(1, died);
  EXPECT_TRUE(gh.gameoverImg->activeSelf());
  EXPECT_FALSE(gh.outOfFuelImg->activeSelf());
  EXPECT_TRUE(gh.stateGameover->isPlaying());
  EXPECT_EQ(1000000, PlayerPrefs::GetInt("BestScore", 0));  // a lower score keeps the best
}

TEST_F(RunEnd, FirstEndStateTakesOver) {
  run().GameOver(State::OutOfBattery);
  Frames(2);
  const int best = PlayerPrefs::GetInt("BestScore", -1);
  run().gauges[0]->SetActive(true);
  LogCapture log;
  // The wave's catch starts the sequence directly: gameStarted is not touched.
  run().gameStarted = true;
  run().StartCoroutine(run().DelayedGameOver(State::Explosion));
  Frames(2);
  EXPECT_TRUE(run().gameStarted);
  EXPECT_EQ(2, died);                              // listeners are still told
  EXPECT_FALSE(run().gauges[0]->activeSelf());     // and the gauges hidden
  EXPECT_FALSE(log.Contains("Explosion 1"));       // nothing else
  EXPECT_FALSE(run().explosionImg->activeSelf());
  EXPECT_EQ(best, PlayerPrefs::GetInt("BestScore", -1));
}

TEST_F(RunEnd, ExplosionShowsItsPictureOnlyWithoutTheOutOfFuelOne) {
  for (bool fuelShown : {false, true}) {
    SCOPED_TRACE(fuelShown);
    LoadGameplay();
    Frames(1);
    run().outOfFuelImg->SetActive(fuelShown);
    LogCapture log;
    run().StartCoroutine(run().DelayedGameOver(State::Explosion));
    Frames(2);
    EXPECT_TRUE(run().isGameover);
    EXPECT_EQ(!fuelShown, run().explosionImg->activeSelf());
    EXPECT_TRUE(log.Contains("Explosion 3"));
    EXPECT_FALSE(log.Contains("Explosion 2"));
  }
}

TEST_F(RunEnd, WinTellsListenersStoresNothingAndHoldsAgainstLaterEnds) {
  run().GameOver(State::Win);
  Frames(2);
  EXPECT_EQ(1, died);
  EXPECT_FALSE(AnyGaugeShown());
  EXPECT_FALSE(PlayerPrefs::HasKey("BestScore"));
  EXPECT_FALSE(run().gameoverImg->activeSelf());
  EXPECT_FALSE(run().resultPanel->activeSelf());
  // A won run is not lost afterwards, by the battery or by the wave.
  run().GameOver(State::OutOfBattery);
  run().StartCoroutine(run().DelayedGameOver(State::Explosion));
  Frames(2);
  EXPECT_FALSE(run().outOfFuelImg->activeSelf());
  EXPECT_FALSE(run().explosionImg->activeSelf());
  EXPECT_FALSE(PlayerPrefs::HasKey("BestScore"));
  EXPECT_FALSE(run().stateGameover->isPlaying());
}

TEST_F(RunEnd, ContinueStopsTheSequenceAndRestartsTheRun) {
  run().GameOver(State::OutOfBattery);
  Frames(2);
  ASSERT_TRUE(run().IsNamedCoroutineRunning("DelayedGameOver"));
  ZEP_PlayerHandler::totalEnergy = 0;
  run().ContinueToGame();
  EXPECT_FALSE(run().IsNamedCoroutineRunning("DelayedGameOver"));
  EXPECT_TRUE(run().gameStarted);
  EXPECT_FLOAT_EQ(100, ZEP_PlayerHandler::totalEnergy);
  Frames(FramesFor(6));
  EXPECT_FALSE(run().stateGameoverLoop->isPlaying());  // the sequence's last step never came
  // isGameover stays: a later end does nothing beyond telling the listeners.
  EXPECT_TRUE(run().isGameover);
  run().GameOver(State::GameOver);
  Frames(2);
  EXPECT_FALSE(run().gameoverImg->activeSelf());
}

}  // namespace
