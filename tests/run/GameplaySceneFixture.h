#pragma once
// The gameplay scene (build index 2) loaded headless and deterministic, with the settings
// caches and the run's static events reset, and a recorder for the two static events.
#include <gtest/gtest.h>

#include "online/room/ServerHandler.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "run/ZEP_Properties.h"
#include "run/car/ZEP_VehicleCamera.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"
#include "shell/MainMenuController.h"
#include "support/EngineFixture.h"

namespace testsupport {

class GameplaySceneTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    ZEP_Properties::ForgetCached();
    ZEP_PlayerVehicles::ForgetCached();
    ZEP_GameplayHandler::OnPlayerSpawned.Clear();
    ZEP_GameplayHandler::OnPlayerDied.Clear();
    MainMenuController::isOnline = false;
    spawnedId_ = ZEP_GameplayHandler::OnPlayerSpawned.Add([this](ZEP_PlayerHandler* p) {
      ++spawned;
      lastSpawned = p;
    });
    diedId_ = ZEP_GameplayHandler::OnPlayerDied.Add([this] { ++died; });
    scenes::RegisterAll(engine());
  }
  void TearDown() override {
    ZEP_GameplayHandler::OnPlayerSpawned.Remove(spawnedId_);
    ZEP_GameplayHandler::OnPlayerDied.Remove(diedId_);
    MainMenuController::isOnline = false;
    ZEP_Properties::ForgetCached();
    ZEP_PlayerVehicles::ForgetCached();
    EngineTest::TearDown();
  }
  // Loads scene 2; its first frame has not run yet.
  void LoadGameplay() { ASSERT_TRUE(engine().LoadSceneNow(scenes::kGameplaySceneIndex)); }
  // Runs the scene through the solo start's car reset (0.1 s after the first frame the car is
  // set down at rest at its start place on the road).
  void PassStartReset() { Frames(FramesFor(0.1f) + 2); }
  ZEP_GameplayHandler& run() { return *ZEP_GameplayHandler::Instance(); }
  ZEP_PlayerHandler* car() { return eng::FindObjectOfType<ZEP_PlayerHandler>(); }
  // Frames of 1/60 s that cover `seconds` of scaled game time at the run's time scale.
  int FramesFor(float seconds) const {
    return static_cast<int>(seconds / (engine_->timeScale() * frameTime_)) + 2;
  }

  int spawned = 0;
  int died = 0;
  ZEP_PlayerHandler* lastSpawned = nullptr;

 private:
  int spawnedId_ = 0, diedId_ = 0;
};

}  // namespace testsupport
