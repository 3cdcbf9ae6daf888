// The run controller in the gameplay scene: the three run paths, the intro dolly, spawn
// refusals, game types, the level timeline and the settings assets.
#include <gtest/gtest.h>

#include "run/GameplaySceneFixture.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/physics/Rigidbody.h"
#include "run/car/QVD_CarControllerV3.h"

using namespace eng;
using testsupport::GameplaySceneTest;
using GT = ZEP_GameplayHandler::GameType;

namespace {

enum class Path { Solo, Online, Bot };

struct PathCase {
  const char* name;
  Path path;
};

class RunPaths : public GameplaySceneTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(RunPaths, FirstFrameStartsWhatThePathOwns) {
  const Path path = GetParam().path;
  MainMenuController::isOnline = path != Path::Solo;
  LoadGameplay();
  if (path == Path::Bot) ServerHandler::instance->botMode = true;
  Frames(1);

  const bool solo = path == Path::Solo;
  ZEP_GameplayHandler& gh = run();
  EXPECT_EQ(solo, car() != nullptr);
  EXPECT_EQ(solo ? 1 : 0, spawned);
  EXPECT_EQ(solo, gh.gameStarted);
  EXPECT_EQ(solo ? 1 : 0, PlayerPrefs::GetInt("TotalHighwayPlays", 0));
  EXPECT_EQ(solo, gh.stateNormal->isPlaying());
  // The dolly runs on every path; its first step happened on the first frame.
  auto* camera = gh.cameraa->GetComponent<ZEP_VehicleCamera>();
  EXPECT_FLOAT_EQ(-65.0f, camera->distance);
  EXPECT_FALSE(gh.outOfFuelImg->activeSelf());
  EXPECT_FALSE(gh.explosionImg->activeSelf());
  auto mixer = gh.normalMusic->audioMixer.lock();
  ASSERT_NE(nullptr, mixer);
  EXPECT_EQ(gh.normalEffects, mixer->targetSnapshot());

  // Only the solo run's own timeline raises the level; online the room starts it later.
  Frames(FramesFor(gh.timeToNextLevel[0]));
  EXPECT_EQ(solo ? 1 : 0, gh.gameLevel);
  EXPECT_EQ(solo ? 1 : 0, spawned);
}

INSTANTIATE_TEST_SUITE_P(Paths, RunPaths,
                         ::testing::Values(PathCase{"solo", Path::Solo}, PathCase{"online", Path::Online},
                                           PathCase{"bot", Path::Bot}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplaySceneTest, IntroDollyEndsBehindTheCarAfterSeventySteps) {
  // Online, so no car exists: the dolly does not need one.
  MainMenuController::isOnline = true;
  LoadGameplay();
  auto* camera = run().cameraa->GetComponent<ZEP_VehicleCamera>();
  Frames(69);
  EXPECT_FLOAT_EQ(3.0f, camera->distance);
  Frames(1);
  EXPECT_FLOAT_EQ(4.0f, camera->distance);
  EXPECT_NEAR(6.0f, camera->height, 1e-4f);
  Frames(30);
  EXPECT_FLOAT_EQ(4.0f, camera->distance);
  EXPECT_NEAR(6.0f, camera->height, 1e-4f);
}

// Frame by frame the solo dolly's camera glides from in front of the car to behind it: its
// place along the road relative to the car only ever falls, by less than a dolly step's worth
// a frame, and it never jumps to the other side and back.
TEST_F(GameplaySceneTest, IntroDollyGlidesFromInFrontOfTheCarToBehindIt) {
  LoadGameplay();
  Frames(1);
  ASSERT_NE(nullptr, car());
  Transform* rig = run().cameraa->transform();
  Transform* view = Camera::main()->transform();
  float last = rig->position().z - car()->transform()->position().z;
  EXPECT_GT(last, 30.0f);  // in front
  int sideChanges = 0;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    const float ahead = rig->position().z - car()->transform()->position().z;
    EXPECT_LT(ahead, last + 0.25f) << "frame " << i;
    EXPECT_GT(ahead, last - 3.0f) << "frame " << i;
    sideChanges += (ahead > 0) != (last > 0);
    // The view looks along the road at both ends and turns once in between.
    last = ahead;
  }
  EXPECT_EQ(1, sideChanges);
  EXPECT_LT(last, -3.0f);  // behind
  EXPECT_GT(view->forward().z, 0.9f);  // looking down the road ahead
}

struct Refusal {
  const char* name;
  int carIndex;
  bool network;
  int pos;
};

class SpawnRefusals : public GameplaySceneTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SpawnRefusals, SpawnNothingAndRaiseNothing) {
  MainMenuController::isOnline = true;  // the first frame spawns nothing on its own
  LoadGameplay();
  Frames(1);
  LogCapture log;
  const Refusal& r = GetParam();
  EXPECT_EQ(nullptr, run().SpawnPlayer(r.carIndex, r.network, 0, r.pos));
  Frames(1);
  EXPECT_EQ(nullptr, car());
  EXPECT_EQ(0, spawned);
  EXPECT_FALSE(run().gameStarted);
  EXPECT_FALSE(PlayerPrefs::HasKey("TotalHighwayPlays"));
  EXPECT_TRUE(log.Contains("SpawnPlayer:")) << log.Joined();
}

INSTANTIATE_TEST_SUITE_P(Cases, SpawnRefusals,
                         ::testing::Values(Refusal{"negativeIndex", -1, false, 0},
                                           Refusal{"indexPastList", 99, false, 0},
                                           Refusal{"position0", 0, true, 0},
                                           Refusal{"position5", 0, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplaySceneTest, RoomSpawnPlacesTheNetworkedCarAtItsStartPlace) {
  MainMenuController::isOnline = true;
  LoadGameplay();
  Frames(1);
  ServerHandler::instance->carName = "Nick";
  ZEP_PlayerHandler* p = run().SpawnPlayer(0, true, 7, 2);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(1, spawned);
  EXPECT_EQ("Nick", p->gameObject()->name());
  EXPECT_TRUE(p->enabled());
  EXPECT_TRUE(p->GetComponent<QVD_CarControllerV3>()->enabled());
  EXPECT_FALSE(p->GetComponent<Rigidbody>()->isKinematic());
  const Vector3 start = run().spawnPoint2->position();
  EXPECT_NEAR(start.x, p->transform()->position().x, 1e-4f);
  EXPECT_TRUE(run().gameStarted);
  EXPECT_EQ(0, run().gameLevel);  // the room starts the timeline, not the spawn
}

TEST_F(GameplaySceneTest, StoredVehicleIndexOutsideTheListSpawnsNoSoloCar) {
  PlayerPrefs::SetInt("SelectedVehicleIndex", 42);
  LoadGameplay();
  Frames(2);
  EXPECT_EQ(nullptr, car());
  EXPECT_FALSE(run().gameStarted);
  EXPECT_EQ(0, spawned);
}

TEST_F(GameplaySceneTest, GameTypeOutsideTheThreeSpawnsButCountsNothing) {
  LoadGameplay();
  run()._gameType = static_cast<GT>(3);
  Frames(1);
  EXPECT_NE(nullptr, car());
  EXPECT_EQ(1, spawned);
  EXPECT_EQ(car(), lastSpawned);
  EXPECT_FALSE(run().gameStarted);
  for (const char* key : {"TotalHighwayPlays", "TotalArenaPlays", "FreeRoamPlays"}) EXPECT_FALSE(PlayerPrefs::HasKey(key));
}

TEST_F(GameplaySceneTest, FreeRoamSpawnOnlyHandsTheCarToTheCamera) {
  LoadGameplay();
  run()._gameType = GT::freeRoamMode;
  run().vehicleCamera->reverseCam = false;
  Frames(1);
  ASSERT_NE(nullptr, car());
  EXPECT_EQ(car()->transform(), run().vehicleCamera->_playerCar());
  EXPECT_FALSE(run().vehicleCamera->reverseCam);
  EXPECT_EQ(1, PlayerPrefs::GetInt("FreeRoamPlays", 0));
  EXPECT_TRUE(run().gameStarted);
}

TEST_F(GameplaySceneTest, LensFlaresOffOnlyWhenStoredAsZero) {
  for (int stored : {-1, 1, 0}) {
    if (stored >= 0) PlayerPrefs::SetInt("LensFlares", stored);
    LoadGameplay();
    auto* light = FindObjectOfType<Light>();
    auto* layer = FindObjectOfType<FlareLayer>(true);
    ASSERT_NE(nullptr, light);
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(stored != 0, light->flare != nullptr) << stored;
    EXPECT_EQ(stored != 0, layer->enabled()) << stored;
  }
}

TEST_F(GameplaySceneTest, TimelineHoldsTheLastLevelAndSetsTopSpeed) {
  LoadGameplay();
  run().timeToNextLevel = {1, 1, 1};
  run().levelSpeed = {100, 110, 120};
  LogCapture log;
  Frames(1);
  ASSERT_NE(nullptr, car());
  Frames(FramesFor(1));
  EXPECT_EQ(1, run().gameLevel);
  EXPECT_FLOAT_EQ(110, car()->maxSpeed);
  // Past the table the level stays at its last entry; applying "level 3" reads nothing.
  Frames(FramesFor(6));
  EXPECT_EQ(2, run().gameLevel);
  EXPECT_FLOAT_EQ(120, car()->maxSpeed);
  EXPECT_FALSE(log.Contains("Exception")) << log.Joined();
}

TEST_F(GameplaySceneTest, StopWaveStopsTheSoloTimeline) {
  LoadGameplay();
  Frames(1);
  run().stopWave();
  Frames(FramesFor(run().timeToNextLevel[0] + 1));
  EXPECT_EQ(0, run().gameLevel);
}

TEST_F(GameplaySceneTest, MusicFadesMoveTheVolumeByOneWithinLimits) {
  LoadGameplay();
  Frames(1);
  Ref<AudioSource> a = run().stateWaveOn;
  a->setVolume(0.5f);
  run().StartCoroutine(run().FadeInMusic(a, 0));
  Frames(100);
  EXPECT_NEAR(1.0f, a->volume(), 1e-4f);  // clamped by the source after 100 steps
  Frames(110);                            // the rest of the 200 steps
  EXPECT_FLOAT_EQ(1.0f, a->volume());
  run().StartCoroutine(run().FadeOutMusic(a, 0));
  Frames(210);
  EXPECT_NEAR(0.0f, a->volume(), 1e-5f);
}

TEST_F(GameplaySceneTest, DistanceCounterIsKilometresFromTheStartMarker) {
  LoadGameplay();
  Frames(1);
  GameObject* probe = GameObject::Create("probe");
  Vector3 start = run().spawn->transform()->position();
  probe->transform()->setPosition(start + Vector3(3, 0, 4000));
  EXPECT_NEAR(4.000001125, run().DistanceCounter(probe), 1e-6);
}

// ---- settings assets ----------------------------------------------------------------------

class SettingsAssets : public testsupport::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    ZEP_Properties::ForgetCached();
    ZEP_PlayerVehicles::ForgetCached();
  }
  void TearDown() override {
    ZEP_Properties::ForgetCached();
    ZEP_PlayerVehicles::ForgetCached();
    EngineTest::TearDown();
  }
};

TEST_F(SettingsAssets, MissingAssetIsReportedAndTriedAgain) {
  LogCapture log;
  EXPECT_EQ(nullptr, ZEP_Properties::Instance());
  EXPECT_EQ(nullptr, ZEP_PlayerVehicles::Instance());
  EXPECT_TRUE(log.Contains("ZEP_Properties")) << log.Joined();
  EXPECT_TRUE(log.Contains("ZEP_PlayerVehicles")) << log.Joined();

  // An asset of another type under the name still leaves the cache empty.
  Resources::Register("ZEP_Properties", std::make_shared<ZEP_PlayerVehicles>());
  EXPECT_EQ(nullptr, ZEP_Properties::Instance());

  scenes::RegisterGameplaySettings(engine(), {});
  auto props = ZEP_Properties::Instance();
  ASSERT_NE(nullptr, props);
  EXPECT_FLOAT_EQ(1.2f, props->timeScale);
  EXPECT_EQ("TrafficCar", props->trafficCarsLayer);
  ASSERT_NE(nullptr, ZEP_PlayerVehicles::Instance());

  // Kept once loaded: a later registration does not replace the cached asset.
  scenes::RegisterGameplaySettings(engine(), {});
  EXPECT_EQ(props, ZEP_Properties::Instance());
}

TEST_F(SettingsAssets, RunControllerWithoutPropertiesKeepsTheTimeScaleAndSpawnsNothing) {
  LogCapture log;
  engine().setTimeScale(1);
  GameObject* go = GameObject::Create("run");
  auto* gh = go->AddComponent<ZEP_GameplayHandler>();
  EXPECT_FLOAT_EQ(1.0f, engine().timeScale());
  EXPECT_EQ(nullptr, gh->SpawnPlayer(0, false, 0, 0));
  EXPECT_FALSE(gh->gameStarted);
  EXPECT_TRUE(log.Contains("Resource 'ZEP_Properties' was not found")) << log.Joined();
}

}  // namespace
