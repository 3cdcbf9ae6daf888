#pragma once
// The car controller as the game drives it: the vehicle package's controller plus the
// highway rules (online speed rule, brakes released below minimumSpeed, the steering assist,
// the lane-band limits and resets, the flip correction with its respawn blink), the
// road-side effects and the engine messages "EnableController", "DisableController",
// "EnableLights", "EnableEngine" and "DisableEngine" (answered by the package).
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/vehicle/CarControllerV3.h"

class ZEP_PlayerHandler;
class ZEP_RoadPooling;

class QVD_CarControllerV3 : public eng::CarControllerV3 {
 public:
  // The local player's car controller (the first one found when none is cached), or null.
  static QVD_CarControllerV3* Instance();
  static inline eng::Ref<QVD_CarControllerV3> _Instance;

  // ---- the game's highway, reset, road-side and hole-drift fields ----
  bool network = true;
  bool gameStarted = false, stopIT = false;
  float startMoving = 0;
  bool entered = false;
  eng::Ref<ZEP_PlayerHandler> playerHandler;
  static inline bool particleLeftOn = false, particleRightOn = false;
  bool onAir = false;
  float minEngineRPM2 = 0, shetab = 0;
  eng::Ref<ZEP_RoadPooling> roadPooling;
  float minimumSpeed = 20;  // km/h
  bool useHelpersForHighway = false;
  std::string directionHole;
  float endTimeDistract = 0;
  int distractTime = 0, lastDirection = 0;
  bool rotCorrection = false;
  float correctionDur = 0.5f;
  std::string directionDistract = "Left";
  // Hole-drift tuning and state: `distracted` and `slip` shape the steering while it runs.
  float toOpositeHoleDirectionTime = 0.8f, firstStrigntdrift = 0.4f, toHoleDirectionTime = 0.8f,
        secondStrigntdrift = 0.4f, anglePower = 0.4f, distractQuantity = 2.5f, finalDistractTime = 0.2f;
  bool distracted = false;
  float slip = 6;
  float forcePower = 0, forcePowerConst = 40000, shakingTime = 0.008f;
  int perShaking = 7, biggerForce = 100;
  bool forceNotChange = false;
  float decreaseforce = 1.3f;

  // Velocity becomes (0, 0, forward velocity + value): the boost's kick.
  void highVelocity(float value);
  // The hole drift: a scripted skid of about 3 s away from the hole's side (`directionHole`),
  // back towards it and a wobble out, under a fast side-force shake.
  void distracting();
  eng::Coroutine distracts();
  eng::Coroutine distract(float endTime, std::string typeAnimation);
  void distractIt(const std::string& direction, float angle, const std::string& whichStrightDrift, bool finalDistract,
                  float disQuantity);
  eng::Coroutine shaking(int quantity, std::string direction);
  void forceToVehichle(const std::string& direction);
  static std::string changeDirectionHole(const std::string& holeDirection);
  void changeDirection();
  void EnableAutogas();
  void DisableAutogas();
  void EnableGyro();
  void DisableGyro();
  void ManageRoadSideParticles();
  eng::Coroutine ResCar();
  void ResetCar();
  eng::Coroutine RespawnCarEffect();
  void LimitSides();
  void CheckRoadWidth();
  // The game has just put the car where it stands (spawn, the menu's reset, the road check's
  // own reset): standing there it is not stuck, so the road check leaves a slow car alone
  // until it has moved from this place.
  void MarkPlaced();
  bool MovedSincePlaced() const { return movedSincePlaced_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  // The package's steps the game changes.
  void OnSetup() override;
  bool TakesInput() override;
  void ProcessSteerInput() override;
  void FrameChecks() override;
  float ComputeSpeed() override;
  bool MotorTorqueAllowed() override;
  void Braking() override;
  void AfterDriveSteps() override;
  bool CanSteer() override;
  void ApplySteering(eng::WheelCollider* wheel) override;
  void ESPCheck() override;

 private:
  bool Solo() const;
  bool Assisted() const;
  void ReleaseBrakesBelowMinimum();
  void SideClamp();
  void ChangeScheme(int mode);

  eng::CoroutineHandle blink_;
  eng::Vector3 placedAt_;
  bool movedSincePlaced_ = true;  // a car nothing has placed yet counts as driven
};
