// The chasing explosion wave: its speed bands, the catch that ends the run once, the red
// alert, the online and bot-race controllers, the switchboard and a wreck while it chases.
#include <gtest/gtest.h>

#include "online/ArrangePlayers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Animator.h"
#include "run/GameplaySceneFixture.h"
#include "run/OnOffManager.h"
#include "run/wave/WaveExplosion.h"
#include "run/wave/Waves.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Texture.h"
#include "support/EngineFixture.h"

using namespace eng;
using testsupport::GameplaySceneTest;
using State = ZEP_GameplayHandler::GameOverState;

namespace {

TEST(WaveBands, SpeedBandsAgainstTopSpeedAndMargin) {
  WaveExplosion wave;
  wave.highSpeed = 0;
  wave.normalSpeed = 20;
  wave.lowSpeed = 40;
  wave.lowestSpeed = 60;
  // Top speed 200, margin 10: chasing 170..190, near 130..150, caught below 130.
  const struct {
    float v;
    int status;
  } cases[] = {{185, WaveExplosion::kChasing}, {195, WaveExplosion::kFar},  {160, -1},
               {140, WaveExplosion::kNear},    {129, WaveExplosion::kCaught}, {190, -1},
               {170, -1},                      {130, -1},                     {std::nanf(""), -1}};
  for (auto& c : cases) EXPECT_EQ(c.status, wave.BandStatus(c.v, 200, 10)) << c.v;
  // While boosting the bands are fixed, whatever the margin.
  const struct {
    float v;
    int status;
  } boost[] = {{600, WaveExplosion::kFar}, {400, WaveExplosion::kChasing}, {250, WaveExplosion::kNear},
               {4, WaveExplosion::kCaught}, {500, -1}, {300, -1}, {5, -1}};
  for (auto& c : boost) EXPECT_EQ(c.status, WaveExplosion::BoostBandStatus(c.v)) << c.v;
}

class Wave : public GameplaySceneTest {
 public:
  void SetUp() override {
    GameplaySceneTest::SetUp();
    LoadGameplay();
    run().timeToNextLevel = {1000};  // the test moves the wave itself
    Frames(1);
    ASSERT_NE(nullptr, car());
    wave = WaveExplosion::Instance();
    ASSERT_NE(nullptr, wave);
  }
  // Holds the car at `kmh` (its logic reads the controller's speed every frame).
  void Hold(float kmh, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (car()->rigid) car()->rigid->setVelocity({0, 0, kmh / 3.6f});
      Frames(1);
    }
  }
  WaveExplosion* wave = nullptr;
};

TEST_F(Wave, TooSlowACarIsCaughtOnceAndTheRunEndsInTheExplosion) {
  Hold(100, FramesFor(2));
  wave->speedDiff = 5;
  wave->isWaveMoving = true;
  Hold(100, 2);
  EXPECT_EQ(WaveExplosion::kFar, wave->status());  // top speed 100: far above 95
  LogCapture log;
  Hold(20, FramesFor(0.2f));
  EXPECT_EQ(WaveExplosion::kCaught, wave->status());
  EXPECT_TRUE(wave->lost);
  Hold(20, FramesFor(1.5f));  // many frames below the lowest band
  EXPECT_TRUE(wave->endWavePrefab->activeSelf());
  EXPECT_EQ(1, log.Count("Explosion 1"));
  EXPECT_TRUE(run().isGameover);
  EXPECT_TRUE(run().explosionImg->activeSelf());
  EXPECT_TRUE(run().gameStarted);  // the catch does not go through GameOver
  EXPECT_EQ(State::Explosion, run().endState());
  for (auto& g : wave->gauges) EXPECT_FALSE(g->activeSelf());
}

TEST_F(Wave, RedAlertRisesNearTheWaveAndFallsBackWhenTheCarPullsAway) {
  Hold(100, FramesFor(2));
  wave->isWaveMoving = true;
  run().levelSpeed[0] = 150;  // 100 km/h is now 40..60 below the top speed: near
  Hold(100, 5);
  EXPECT_EQ(WaveExplosion::kNear, wave->status());
  EXPECT_TRUE(wave->redAlert->GetCurrentAnimatorStateInfo().IsName("RedAlertForward"));
  run().levelSpeed[0] = 95;  // now above the top speed: far
  Hold(100, 5);
  EXPECT_EQ(WaveExplosion::kFar, wave->status());
  EXPECT_TRUE(wave->redAlert->GetCurrentAnimatorStateInfo().IsName("RedAlertBack"));
  EXPECT_FALSE(wave->lost);

  run().StartCoroutine(wave->TurnOffWave());
  EXPECT_FALSE(wave->isWaveMoving);
  EXPECT_EQ(WaveExplosion::kOff, wave->status());
  Hold(10, 5);  // a stopped wave catches nobody
  EXPECT_FALSE(wave->lost);
}

TEST_F(Wave, AWreckWhileTheWaveChasesLeavesTheResultToItsCatch) {
  // A fault of the sequence as written: the wreck would skip its picture for the wave, and
  // the wave's catch would then find the run over and show nothing.
  Hold(100, FramesFor(4));  // the HUD counts the distance from 3 s on
  wave->isWaveMoving = true;
  Hold(100, 2);
  run().GameOver(State::GameOver);
  Frames(2);
  EXPECT_TRUE(run().isGameover);
  EXPECT_FALSE(run().gameoverImg->activeSelf());
  Hold(0, FramesFor(1.5f));
  EXPECT_TRUE(wave->lost);
  EXPECT_TRUE(run().explosionImg->activeSelf());
  EXPECT_EQ(State::Explosion, run().endState());
  EXPECT_EQ(run().roundScore, PlayerPrefs::GetInt("BestScore", -1));
}

TEST_F(Wave, SwitchboardDecidesWhetherTheWaveRuns) {
  auto* board = FindObjectOfType<OnOffManager>();
  ASSERT_NE(nullptr, board);
  EXPECT_TRUE(wave->enabled());
  board->wave = false;
  board->Awake();
  EXPECT_FALSE(wave->enabled());
  // A disabled wave does not chase, and a wreck is not left to it.
  wave->isWaveMoving = true;
  run().GameOver(State::GameOver);
  Hold(0, 4);
  EXPECT_TRUE(run().gameoverImg->activeSelf());
  EXPECT_FALSE(wave->lost);
}

class OnlineWave : public GameplaySceneTest {
 public:
  void StartRace(bool bot) {
    MainMenuController::isOnline = true;
    LoadGameplay();
    Frames(1);
    room = ServerHandler::instance.get();
    room->botMode = bot;
    room->carName = "Me";
    room->myMockData.id = "7";
    mine = run().SpawnPlayer(0, true, 7, 1);
    ASSERT_NE(nullptr, mine);
    room->playersArray["7"] = mine->gameObject();
    wave = WaveExplosion::Instance();
    wave->isWaveMoving = true;
  }
  void Slow(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (mine->rigid) mine->rigid->setVelocity({0, 0, 1});
      mine->maxSpeed = 100;
      Frames(1);
    }
  }
  ServerHandler* room = nullptr;
  ZEP_PlayerHandler* mine = nullptr;
  WaveExplosion* wave = nullptr;
};

TEST_F(OnlineWave, WithOnePlayerLeftTheWaveKeepsItsStatusAndAClientNotLastStopsIt) {
  StartRace(false);
  room->players.resize(1);
  Slow(5);
  EXPECT_TRUE(wave->isWaveMoving);
  EXPECT_EQ(WaveExplosion::kOff, wave->status());  // no controller ran

  room->players.resize(2);
  room->players[0].id = "7";
  room->players[1].id = "9";
  GameObject* other = GameObject::Create("Other");
  other->transform()->setPosition({3, 0.5f, -200});  // behind: player 9 is last
  room->playersArray["9"] = other;
  auto* standings = GameObject::Create("Standings")->AddComponent<ArrangePlayers>();
  Frames(1);
  standings->sortPlayers();
  Slow(1);
  EXPECT_FALSE(wave->isWaveMoving);
  EXPECT_FALSE(wave->lost);
}

TEST_F(OnlineWave, BotRaceCatchReportsTheLossOnceAndEndsNoRun) {
  StartRace(true);
  GameObject::Create("Bot_Car(Clone)")->transform()->setPosition({3, 0.5f, 500});  // the bot leads
  LogCapture log;
  Slow(FramesFor(0.5f));
  EXPECT_TRUE(wave->lost);
  EXPECT_FALSE(room->fromBot);
  Slow(FramesFor(2));
  EXPECT_TRUE(room->fromBot);
  EXPECT_FALSE(room->botLost);
  EXPECT_EQ(3, room->kindLoose);
  EXPECT_TRUE(run().resultPanel->activeSelf());
  EXPECT_FALSE(log.Contains("Explosion 1"));  // the bot race ends on its result page
  EXPECT_EQ(1, log.Count("gauges SpeedoMeter"));  // shown once, however many reports came
}

}  // namespace

namespace {

using RippleTest = testsupport::EngineTest;

TEST_F(RippleTest, SpritesStepOneEverySpriteTimeAndTheRestShapeRipples) {
  auto mesh = std::make_shared<Mesh>();
  mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  engine().BeginBuild();
  GameObject* obj = GameObject::Create("Ripple");
  obj->AddComponent<MeshFilter>()->setSharedMesh(mesh);
  auto* waves = obj->AddComponent<Waves>();
  waves->UseSprites = true;
  for (int i = 0; i < 3; ++i) waves->Sprites.push_back(std::make_shared<Texture>());
  waves->SpriteMaterial = Material::Create(Shader::Find("Standard"));
  waves->SpriteFPS = 0.5f;
  engine().EndBuild();
  std::vector<int> frames{waves->SpriteFrame};
  for (int i = 0; i < 3; ++i) {
    Frames(static_cast<int>(0.5f * 60) + 1);
    frames.push_back(waves->SpriteFrame);
  }
  EXPECT_EQ((std::vector<int>{1, 2, 0, 1}), frames);
  EXPECT_EQ(waves->Sprites[1], waves->SpriteMaterial->mainTexture());
  ASSERT_EQ(3u, waves->vertices.size());
  EXPECT_EQ(3u, waves->perVertexRandoms.size());
  EXPECT_EQ(waves->baseHeight[1].x, waves->vertices[1].x);
  EXPECT_NE(waves->baseHeight[1].y, waves->vertices[1].y);  // lifted by the ripple
}

}  // namespace
