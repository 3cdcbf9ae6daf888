#pragma once
// The template's arena mode: AI cars spawned at shuffled places wait through a count-down,
// then drive; each one that falls into a "DeadZone" trigger is out, and when the last one is
// out the player wins (the platform and the intro camera play their win animation for 3.5 s).
// The run controller (or the arena scene) hands it the player's car in `playerVehicle`.
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Camera.h"
#include "platform/vehicle/AICarController.h"

class ZEP_VehicleCamera;

class ZEP_ArenaHandler : public eng::MonoBehaviour {
 public:
  // The stored arena controller, or the first one found in the scene. Never makes one.
  static ZEP_ArenaHandler* Instance();

  eng::Ref<eng::GameObject> playerVehicle;
  std::vector<eng::PrefabRef> aiCars;                 // scene value: AI car templates
  std::vector<eng::Ref<eng::Transform>> aiSpawnPositions;  // scene value
  eng::Ref<eng::Camera> introCamera;
  eng::Ref<ZEP_VehicleCamera> vehicleCamera;          // found when created
  eng::Ref<eng::GameObject> gameplayCanvas, platform, skipUIButton;  // scene values
  int countDownTimer = 5;                             // seconds
  std::vector<eng::Ref<eng::AICarController>> allAiCars;
  int diedAICars = 0;
  bool gameOver = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SpawnAI();
  // Fisher-Yates over the spawn places.
  void ReShuffle(std::vector<eng::Ref<eng::Transform>>& places);
  // The skip button: the race starts now; the count-down still ends and starts it again.
  void SkipIntro();

  // How many races were started (count-down end or skip) and wins run, for the scene's readers.
  int racesStarted() const { return racesStarted_; }
  int winsRun() const { return winsRun_; }

 private:
  eng::Coroutine CountDown();
  eng::Coroutine GameWin();
  void StartRace(bool skipped);
  static inline eng::Ref<ZEP_ArenaHandler> instance_;
  int racesStarted_ = 0;
  int winsRun_ = 0;
};
