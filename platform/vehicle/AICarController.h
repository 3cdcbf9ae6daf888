#pragma once
// The vehicle package's AI car: the package's car controller driven by waypoints instead of a
// player. It reuses the controller's wheels, gear table, gearbox, motor and brake torque,
// anti-roll bars and sounds, and adds waypoint following through a "Navigator" child, brake
// zones, a stuck-car reverse and a roll-over righting, a crash sound and a dead-zone hook.
//
// Speeds here are in the package's own unit: the body's speed (m/s) x 3, so 100 km/h is
// about 83. `SpeedKmh` gives km/h for anyone outside.
//
// The frame and physics-step orders are the package's; every step is virtual and the empty
// ones are where a game adds its own:
//   Update:      WheelAlign, Sounds (skid), GearBox, FrameChecks, navigator held at the origin
//   FixedUpdate: Engine, Navigation, FixedRaycasts, Resetting, AntiRollBars, Reseting, goTOCenter
// Collisions go to CollisionHook (the game's damage) beside the package's crash sound.
//
// Waypoints: the transforms of a `WaypointsContainer` (the first one in the scene at set-up
// unless one is given). Gone or switched-off entries are passed over. Past the last one a
// closed circuit starts a new lap; an open road (`lapWaypoints` false) has no waypoint left
// and the car keeps driving straight ahead. The engine has no navigation mesh: the navigator
// steers straight at the current waypoint.
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/vehicle/CarControllerV3.h"
#include "platform/vehicle/NavigatorAgent.h"
#include "platform/vehicle/WaypointsContainer.h"

namespace eng {

class AICarController : public CarControllerV3 {
 public:
  AICarController();

  // ---- the package's driving fields (its units) ----
  float maximumSpeed = 180;
  float minimumEngineRPM = 1000;
  float maximumEngineRPM = 6000;
  float highSpeedSteerAngle = 10;
  float highSpeedSteerAngleAtSpeed = 80;
  float defsteerAngle = 20;  // steerAngle as the template set it, taken on the first frame
  float antiRoll = 10000;

  // ---- navigation ----
  Ref<WaypointsContainer> waypointsContainer;
  int currentWaypoint = 0;
  float nextWaypointPassRadius = 20;
  bool lapWaypoints = true;  // a closed circuit; false: an open road that runs out
  int lap = 0;
  Ref<NavigatorAgent> navigator;  // the "Navigator" child, made at set-up
  float newInputSteer = 0;        // steering the game adds (obstacle rays)
  bool ignoreWaypointNow = false; // steer by newInputSteer alone
  bool raycasting = false;

  // ---- the package's ray lengths (the game's rays read them) ----
  int wideRayLength = 20;
  int strightRayLength = 20;
  int sideRayLength = 3;
  int tightRayLength = 20;
  int achivementRayLength = 3;
  int obstacleLayers = ~0;

  // ---- brake zones ----
  bool inBrakeZone = false;
  float maximumSpeedInBrakeZone = 0;

  // ---- stuck and rolled ----
  bool reversing = false;
  float stuckTime = 0;      // seconds standing while gas is on
  float reversingTime = 0;  // seconds of the current reverse
  float rolledTime = 0;

  // ---- crashes ----
  std::vector<std::shared_ptr<AudioClip>> crashClips;
  Ref<AudioSource> crashAudio;  // the last crash sound played
  float crashVolume = 1;

  // An AI car entering a trigger tagged "DeadZone" is out: this runs, then the car hides.
  std::function<void(AICarController&)> onDeadZone;

  float SpeedKmh() const { return speed * 1.2f; }
  Vector3 CurrentTarget() const { return target_; }
  bool HasTarget() const { return hasTarget_; }

  // ---- lifecycle ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void GearBox() override;  // shifts only: the AI picks forward or reverse itself
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // ---- the package's steps and the game's insertion points ----
  float ComputeSpeed() override;
  virtual void Engine();
  virtual void Navigation();
  virtual void FixedRaycasts() {}
  virtual void Resetting();
  void AntiRollBars() override;
  virtual void Reseting() {}
  virtual void goTOCenter() {}
  virtual void CollisionHook(const Collision&) {}
  virtual void CrashSound(const Collision& c);

 protected:
  void OnSetup() override;
  // The next live waypoint from currentWaypoint on (laps on a circuit); null when none is left.
  Transform* NextWaypoint();
  void SyncPackageFields();

  Vector3 target_;
  bool hasTarget_ = false;
  std::minstd_rand crashRandom_{1};
};

}  // namespace eng
