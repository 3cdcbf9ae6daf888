#pragma once
// A small highway for the player car's tests: flat ground, the room controller of a solo run,
// the road pool (so the highway rules are on), a run controller with the level tables, and
// the vehicle list holding the game's car template. Frame() runs until the car is spawned.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "online/room/ServerHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarSettings.h"
#include "platform/vehicle/VirtualInput.h"
#include "run/car/QVD_CarControllerV3.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "run/ZEP_Properties.h"
#include "run/highway/ZEP_RoadPooling.h"
#include "scenes/templates/PlayerCar.h"
#include "shell/MainMenuController.h"
#include "support/EngineFixture.h"

namespace cartest {

using namespace eng;

class CarWorld : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    MainMenuController::isOnline = false;
    ZEP_Properties::ForgetCached();
    ZEP_PlayerVehicles::ForgetCached();
    ZEP_GameplayHandler::OnPlayerSpawned.Clear();
    ZEP_GameplayHandler::OnPlayerDied.Clear();
    VirtualInput::ClearAll();
    Input::Reset();
    CarSettings& s = CarSettings::Instance();
    s.ResetToDefaults();
    s.controllerType = CarSettings::ControllerType::Mobile;  // tests write the inputs
    Engine& e = engine();
    e.SetLayerName(8, "TrafficCar");
    e.SetLayerName(9, "DestroyerObject");
    templates = scenes::RegisterPlayerCarTemplates(e);
    auto props = std::make_shared<ZEP_Properties>();
    props->trafficCarsLayer = "TrafficCar";
    e.RegisterResource(ZEP_Properties::resourceName, typeid(ZEP_Properties), props);
    auto list = std::make_shared<ZEP_PlayerVehicles>();
    ZEP_PlayerVehicles::Vehicles v;
    v.vehicle = e.FindPrefab(templates.at(0));
    list->vehicles.push_back(v);
    e.RegisterResource(ZEP_PlayerVehicles::resourceName, typeid(ZEP_PlayerVehicles), list);
  }
  void TearDown() override {
    ZEP_Properties::ForgetCached();
    ZEP_PlayerVehicles::ForgetCached();
    CarSettings::Instance().ResetToDefaults();
    VirtualInput::ClearAll();
    EngineTest::TearDown();
  }

  // Builds the highway; with `roadPool` false the highway rules stay off.
  void Build(bool roadPool = true, bool runController = true) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->setPosition({0, -0.5f, 2000});
    ground->AddComponent<BoxCollider>()->setSize({60, 1, 5000});
    room = GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
    room->carName = "PlayerCar";
    if (roadPool) GameObject::Create("Highway RoadGroup")->AddComponent<ZEP_RoadPooling>();
    if (runController) {
      GameObject* spawn = GameObject::Create("SpawnPoint");
      spawn->transform()->setPosition({0, 0.5f, 0});
      run = GameObject::Create("GameplayHandler")->AddComponent<ZEP_GameplayHandler>();
      run->spawnPoint = spawn->transform();
      for (int i = 0; i < 20; ++i) {
        run->timeToNextLevel.push_back(i % 2 ? 25.0f : 20.0f);
        run->levelSpeed.push_back(100.0f + 10.0f * static_cast<float>(i));
      }
    }
  }
  // The run controller's first frame spawns the car.
  void StartRun() {
    Frames(1);
    car = FindObjectOfType<ZEP_PlayerHandler>();
    ASSERT_NE(nullptr, car);
    cc = car->GetComponent<QVD_CarControllerV3>();
    ASSERT_NE(nullptr, cc);
  }
  // A car made from the template without a run controller.
  void PlaceCar(Vector3 at, Quaternion rot = Quaternion::identity()) {
    GameObject* go = Instantiate(engine().FindPrefab(templates.at(0)), at, rot);
    go->setName("PlayerCar");
    car = go->GetComponent<ZEP_PlayerHandler>();
    cc = go->GetComponent<QVD_CarControllerV3>();
  }
  Rigidbody& body() { return *cc->rigid; }
  Vector3 pos() { return car->transform()->position(); }
  // Puts the car at `p` moving at `v` (m/s), as a stand-in for having driven there.
  void Teleport(Vector3 p, Vector3 v, Quaternion rot = Quaternion::identity()) {
    car->transform()->SetPositionAndRotation(p, rot);
    body().setPosition(p);
    body().setRotation(rot);
    body().setVelocity(v);
    body().setAngularVelocity({});
  }
  float physicsSeconds() const { return engine_->fixedTime(); }
  // Frames of 1/60 s that cover `seconds` of game time at the current time scale.
  int FramesFor(float seconds) const {
    return static_cast<int>(seconds / (engine_->timeScale() * frameTime_)) + 1;
  }
  // Lets the spawned car leave the start behind (the start's stop reset and its correction).
  void DriveOff(float seconds = 3) {
    cc->gasInput = 1;
    Frames(FramesFor(seconds));
  }

  std::vector<std::string> templates;
  ServerHandler* room = nullptr;
  ZEP_GameplayHandler* run = nullptr;
  ZEP_PlayerHandler* car = nullptr;
  QVD_CarControllerV3* cc = nullptr;
};

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace cartest
