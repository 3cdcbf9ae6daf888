// Scene 2 as built: its values, the order of the first frame, and the car with the camera.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Renderer.h"
#include "run/car/QVD_CarControllerV3.h"
#include "run/GameplaySceneFixture.h"
#include "run/OnOffManager.h"
#include "run/highway/ZEP_CoinsPooling.h"
#include "run/highway/ZEP_RoadPooling.h"
#include "run/highway/ZEP_TrafficPooling.h"

using namespace eng;
using testsupport::GameplaySceneTest;

namespace {

TEST_F(GameplaySceneTest, RunSettingsAreTheOnesInForce) {
  LoadGameplay();
  // The room controller sets 1 when made; the run controller, made after it, sets its own.
  EXPECT_FLOAT_EQ(1.2f, engine().timeScale());
  ZEP_GameplayHandler& gh = run();
  ASSERT_EQ(20u, gh.timeToNextLevel.size());
  ASSERT_EQ(20u, gh.levelSpeed.size());
  for (int i = 0; i < 20; ++i) {
    EXPECT_FLOAT_EQ(i % 2 ? 25.0f : 20.0f, gh.timeToNextLevel[i]);
    EXPECT_FLOAT_EQ(100.0f + 10.0f * i, gh.levelSpeed[i]);
  }
  EXPECT_EQ(ZEP_GameplayHandler::GameType::highwayMode, gh._gameType);
  EXPECT_FALSE(gh.network);
  ASSERT_NE(nullptr, ZEP_PlayerVehicles::Instance());
  EXPECT_FALSE(ZEP_PlayerVehicles::Instance()->vehicles.empty());
  EXPECT_GE(LayerMask::NameToLayer("TrafficCar"), 8);

  auto* board = FindObjectOfType<OnOffManager>();
  ASSERT_NE(nullptr, board);
  EXPECT_FALSE(board->matchPanel->activeSelf());
  EXPECT_TRUE(board->chunk->activeSelf());
  EXPECT_TRUE(board->pooling->GetComponent<ZEP_CoinsPooling>()->enabled());
}

TEST_F(GameplaySceneTest, SoloSpawnWiresTheCarAndItsFirstFrameComesBeforePhysics) {
  LoadGameplay();
  long long stepsAtSpawn = -1;
  int id = ZEP_GameplayHandler::OnPlayerSpawned.Add([&](ZEP_PlayerHandler*) {
    stepsAtSpawn = engine().fixedStepCount();
  });
  Frames(1);
  ZEP_GameplayHandler::OnPlayerSpawned.Remove(id);

  ZEP_PlayerHandler* c = car();
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(0, stepsAtSpawn);
  EXPECT_TRUE(c->started());  // in the same frame, ahead of that frame's physics step
  EXPECT_EQ(c, lastSpawned);
  EXPECT_EQ(c, run().playerHandler.get());
  EXPECT_EQ(ServerHandler::instance->carName, c->gameObject()->name());
  EXPECT_GE(run().botLevel, 1);
  EXPECT_LE(run().botLevel, 8);
  Transform* t = c->transform();
  EXPECT_EQ(t, ZEP_RoadPooling::Instance()->reference.get());
  EXPECT_EQ(t, ZEP_TrafficPooling::Instance()->playerVehicle.get());
  EXPECT_EQ(t, ZEP_CoinsPooling::Instance()->playerVehicle.get());
  EXPECT_EQ(t, run().vehicleCamera->_playerCar());
  EXPECT_TRUE(run().vehicleCamera->reverseCam);
  EXPECT_EQ(1, PlayerPrefs::GetInt("TotalHighwayPlays", 0));
  // The spawn's push forward.
  EXPECT_GT(c->rigid->velocity().z, 1.0f);
}

TEST_F(GameplaySceneTest, PlayCounterRisesOnEveryLoad) {
  for (int i = 1; i <= 3; ++i) {
    LoadGameplay();
    Frames(1);
    EXPECT_EQ(i, PlayerPrefs::GetInt("TotalHighwayPlays", 0));
  }
}

TEST_F(GameplaySceneTest, CameraFollowsTheCarAndShakesOnAHit) {
  LoadGameplay();
  Frames(1);
  ZEP_PlayerHandler* c = car();
  ASSERT_NE(nullptr, c);
  ZEP_VehicleCamera* chase = run().vehicleCamera;
  // Past the dolly and the grace period of the spawn.
  for (int i = 0; i < FramesFor(6); ++i) {
    c->rigid->setVelocity({0, 0, 20});
    Frames(1);
  }
  const Vector3 carPos = c->transform()->position();
  const Vector3 camPos = chase->transform()->position();
  EXPECT_NEAR(carPos.z - 4, camPos.z, 0.5f);
  EXPECT_NEAR(carPos.x, camPos.x, 0.2f);
  EXPECT_NEAR(carPos.y + 6, camPos.y, 0.5f);

  // The lens rests at its place on the rig until the hit shakes it off that place.
  Transform* lens = chase->cam->transform();
  const Vector3 rest = lens->localPosition();
  c->setHealth(c->Health() - 1);
  float furthest = 0;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    furthest = std::max(furthest, (lens->localPosition() - rest).magnitude());
  }
  EXPECT_GT(furthest, 0.05f);
}

// The player's view at 200 km/h: the car in the lower third, 2 s of road (110 m) ahead and the
// horizon on screen, the road ahead below the HUD's top row, and the far plane past where
// the smoke columns rise (up to 500 m ahead).
TEST_F(GameplaySceneTest, AtTopSpeedThePlayerSeesTwoSecondsOfRoadAndTheHorizon) {
  LoadGameplay();
  Frames(1);
  ZEP_PlayerHandler* c = car();
  ASSERT_NE(nullptr, c);
  for (int i = 0; i < FramesFor(5); ++i) {
    c->rigid->setVelocity({0, 0, 200 / 3.6f});
    Frames(1);
  }
  Camera* view = Camera::main();
  ASSERT_NE(nullptr, view);
  EXPECT_GT(view->fieldOfView(), 65.0f);  // widened for the speed
  const Vector3 p = c->transform()->position();
  const Vector3 carOnScreen = view->WorldToViewportPoint(p);
  EXPECT_LT(carOnScreen.y, 1.0f / 3) << "the car rides in the lower third";
  EXPECT_NEAR(carOnScreen.x, 0.5f, 0.05f);
  const float roadY = p.y - 0.55f;
  for (float ahead : {20.0f, 60.0f, 110.0f, 200.0f}) {
    const Vector3 road = view->WorldToViewportPoint({p.x, roadY, p.z + ahead});
    EXPECT_GT(road.z, 0) << ahead << " m ahead is in front of the camera";
    EXPECT_GT(road.y, carOnScreen.y) << ahead << " m ahead shows above the car";
    EXPECT_LT(road.y, 0.8f) << ahead << " m ahead stays below the HUD's top row";
    EXPECT_GT(road.x, 0);
    EXPECT_LT(road.x, 1);
  }
  // The horizon: a point far ahead at the camera's own height is in view.
  const Vector3 camPos = view->transform()->position();
  const Vector3 horizon = view->WorldToViewportPoint({camPos.x, camPos.y, camPos.z + 5000});
  EXPECT_GT(horizon.y, 0.5f);
  EXPECT_LT(horizon.y, 0.8f);
  EXPECT_GT(view->farClipPlane, 500 + (p.z - camPos.z));
}

TEST_F(GameplaySceneTest, CentreLinePickupIsTakenByTagAndPlacedAhead) {
  LoadGameplay();
  Frames(1);
  PassStartReset();
  ZEP_PlayerHandler* c = car();
  ASSERT_NE(nullptr, c);
  GameObject* coin = GameObject::FindWithTag("HundredCoins");
  ASSERT_NE(nullptr, coin);
  // The pool drops it anywhere across the road: put it on the car's line.
  coin->transform()->setPosition({c->transform()->position().x, c->transform()->position().y, 150});
  const float before = coin->transform()->position().z;
  ASSERT_TRUE(FramesUntil([&] {
    c->rigid->setVelocity({0, 0, 25});
    return c->transform()->position().z > before + 5;
  }, 1000));
  EXPECT_FLOAT_EQ(100, c->totalCoins);  // 90 km/h: multiplier 1
  EXPECT_GE(coin->transform()->position().z, before + 300);
  EXPECT_TRUE(coin->activeSelf());
}

}  // namespace

TEST_F(GameplaySceneTest, ASoloStartSetsTheCarDownOnTheRoadAtRestAndOnlyACarStuckAfterDrivingIsPutBack) {
  LoadGameplay();
  Frames(1);
  ZEP_PlayerHandler* c = car();
  ASSERT_NE(nullptr, c);
  QVD_CarControllerV3* cc = QVD_CarControllerV3::Instance();
  ASSERT_NE(nullptr, cc);
  auto* body = c->carBody ? c->carBody->GetComponent<Renderer>() : nullptr;
  ASSERT_NE(nullptr, body);
  const auto look = body->sharedMaterial();
  // The start reset (0.1 s in) sets the car down at (0, -5, 7), its start place, on the road;
  // standing there it is not stuck: no put-back, no correction, no blink.
  for (int i = 0; i < FramesFor(6); ++i) {
    Frames(1);
    const Vector3 p = c->transform()->position();
    ASSERT_LT(p.y, -4.5f) << "frame " << i;
    ASSERT_GT(p.y, -5.5f) << "frame " << i;
    ASSERT_FALSE(cc->rotCorrection) << "frame " << i;
    ASSERT_EQ(look, body->sharedMaterial()) << "frame " << i;
  }
  const Vector3 rest = c->transform()->position();
  EXPECT_NEAR(0, rest.x, 0.05f);
  EXPECT_NEAR(7, rest.z, 0.5f);  // at most a creep on released brakes
  EXPECT_NEAR(-5, rest.y, 0.1f);
  EXPECT_LT(cc->speed, 1);
  EXPECT_TRUE(run().gameStarted);
  EXPECT_FALSE(cc->MovedSincePlaced());

  // Driven off and then stopped dead, it is stuck: the road check puts it back 5 m ahead.
  for (int i = 0; i < FramesFor(1); ++i) {
    c->rigid->setVelocity({0, 0, 10});
    Frames(1);
  }
  EXPECT_TRUE(cc->MovedSincePlaced());
  float stoppedZ = 0;
  ASSERT_TRUE(FramesUntil([&] {
    const Vector3 p = c->transform()->position();
    if (p.y > 1) return true;
    stoppedZ = p.z;
    c->rigid->setVelocity({0, 0, 0});
    return false;
  }, 10));
  const Vector3 p = c->transform()->position();
  EXPECT_NEAR(0, p.x, 1e-3f);
  EXPECT_NEAR(stoppedZ + 5, p.z, 0.5f);
  EXPECT_GT(c->rigid->velocity().z, 5);
}

TEST_F(GameplaySceneTest, TheRunsCoinsAreStoredWhenItEndsAndNotAgainWhenTheSceneGoes) {
  PlayerPrefs::SetInt("PlayerCoins", 100);
  LoadGameplay();
  PassStartReset();
  ZEP_PlayerHandler* c = car();
  ASSERT_NE(nullptr, c);
  c->totalCoins = 42.6f;
  run().GameOver(ZEP_GameplayHandler::GameOverState::OutOfBattery);
  Frames(2);
  EXPECT_EQ(142, PlayerPrefs::GetInt("PlayerCoins", -1));
  // A second end of the same run adds nothing; coins taken after the end count once, when the
  // car goes with the scene.
  run().GameOver(ZEP_GameplayHandler::GameOverState::GameOver);
  Frames(2);
  EXPECT_EQ(142, PlayerPrefs::GetInt("PlayerCoins", -1));
  c->totalCoins = 50;
  LoadGameplay();
  Frames(1);
  EXPECT_EQ(150, PlayerPrefs::GetInt("PlayerCoins", -1));  // the 8 whole coins not stored yet
}
