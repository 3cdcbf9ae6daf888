#pragma once
// The vehicle package's car controller: drives a rigid body on four wheel colliders. It has
// an engine with revolutions and a generated torque curve per gear, an automatic gearbox
// with a shifting delay and a reverse gear, a rev limiter, nitrous, ABS, traction control,
// stability control, steering and traction helpers, anti-roll bars and down-force, plus head
// lights, indicators, its engine, wind and skid sounds, and the state its damage and
// telemetry would show.
//
// The frame and physics-step orders below are the package's; every step is virtual so a
// game's controller (derived from this one) changes or wraps the steps it needs, and the
// empty hooks mark where a game adds its own:
//   Update:      FrameBegin, [if canControl: Inputs, GearBox | else: pedals released,
//                handbrake on], ProcessSteerInput, FrameChecks, Turbo, Sounds, Lights, WheelAlign
//   FixedUpdate: EngineStep, Braking, AntiRollBars, DriftVariables, AfterDriveSteps,
//                RevLimiter, NOS, [if CanSteer: ApplySteering on both front wheels],
//                AfterSteering, SteerHelper, TractionHelper, ESPCheck, DriftTorque,
//                UpdateCenterOfMass
#include <array>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioSource.h"

namespace eng {

class CarControllerV3 : public MonoBehaviour {
 public:
  enum class WheelType { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };
  enum class IndicatorsOn { Off = 0, Right = 1, Left = 2, All = 3 };

  struct Gear {
    float maxRatio = 1;                // share of engineTorque this gear puts on the wheels
    float maxSpeed = 0;                // km/h where the gear runs out
    float targetSpeedForNextGear = 0;  // km/h where the box shifts up
    AnimationCurve torqueCurve;        // share of engineTorque by speed (km/h)
  };

  // ---- body and wheels (editor data) ----
  Ref<Rigidbody> rigid;
  Ref<WheelCollider> FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider, RearRightWheelCollider;
  Ref<Transform> FrontLeftWheelTransform, FrontRightWheelTransform, RearLeftWheelTransform, RearRightWheelTransform;
  Ref<Transform> COM;  // centre-of-mass marker

  // ---- control ----
  bool canControl = true;
  bool engineRunning = false;
  bool engineStarting = false;
  float engineStartDelay = 1.0f;  // seconds the start routine takes
  bool AIController = false;

  // ---- drivetrain ----
  WheelType wheelTypeChoise = WheelType::RWD;
  float biasedWheelTorque = 100;  // BIASED: percent of the torque that goes to the rear
  float engineTorque = 3000;      // N·m on the driven wheels in first gear
  float brakeTorque = 2500;
  float minEngineRPM = 1000;
  float maxEngineRPM = 7000;
  float engineInertia = 1;
  float engineRPM = 0;
  bool useRevLimiter = true;
  bool useExhaustFlame = true;
  bool cutGas = false;  // the rev limiter holds the gas
  float maxspeed = 220;       // km/h
  float maxReverseSpeed = 55; // km/h
  int totalGears = 6;
  float gearShiftingDelay = 0.35f;
  std::vector<Gear> gears;
  int currentGear = 0;
  bool changingGear = false;
  int direction = 1;  // 1 forward, -1 reverse
  float clutchInput = 0;

  // ---- steering ----
  float steerAngle = 40;
  float orgSteerAngle = 40;
  float highspeedsteerAngle = 15;
  float highspeedsteerAngleAtspeed = 100;
  bool applyCounterSteering = true;
  float driftAngle = 0;
  bool driftingNow = false;

  // ---- assists ----
  bool ABS = true, TCS = true, ESP = true, steeringHelper = true, tractionHelper = true;
  float ABSThreshold = 0.35f;
  float TCSThreshold = 0.5f;
  float TCSStrength = 1.0f;
  float ESPThreshold = 0.5f;
  float ESPStrength = 0.25f;
  float steerHelperLinearVelStrength = 0.1f;
  float steerHelperAngularVelStrength = 0.1f;
  float tractionHelperStrength = 0.1f;
  bool ABSAct = false, TCSAct = false, ESPAct = false;
  bool underSteering = false, overSteering = false;

  // ---- chassis ----
  float antiRollFrontHorizontal = 5000;
  float antiRollRearHorizontal = 5000;
  float downForce = 25;

  // ---- nitrous and turbo ----
  bool useNOS = true;
  float NoS = 100;
  float NoSConsumption = 25;     // per second while used
  float NoSRegenerateTime = 10;  // seconds unused before it refills
  bool usingNOS = false;
  bool useTurbo = false;
  float turboBoost = 0;

  // ---- inputs (0..1, steering -1..1, boost 1..2.5) ----
  float gasInput = 0, brakeInput = 0, steerInput = 0, processedSteerInput = 0, handbrakeInput = 0;
  float boostInput = 1;
  float fuelInput = 1;

  float speed = 0;  // km/h
  float resetTime = 0;

  // ---- lights ----
  bool lowBeamHeadLightsOn = false;
  bool highBeamHeadLightsOn = false;
  IndicatorsOn indicatorsOn = IndicatorsOn::Off;
  bool indicatorLightsOn = false;  // the blink phase

  // ---- damage and telemetry (state only) and sounds ----
  bool useDamage = true;
  float damageRadius = 0.5f, maximumDamage = 0.5f, minimumCollisionForce = 5;
  float damage = 0;
  int collisionCount = 0;
  float lastCollisionForce = 0;
  Vector3 lastContactPoint;
  float engineSoundPitch = 0, engineSoundVolume = 0, windSoundVolume = 0, brakeSoundVolume = 0, skidSoundVolume = 0;
  // Looping clips the car sounds with, when given: at set-up each gets its own source on the
  // car ("Engine Sound", "Wind Sound", "Skid Sound"), which the sound step keeps at the pitch
  // and volumes above.
  std::shared_ptr<AudioClip> engineClip, windClip, skidClip;
  Ref<AudioSource> engineSoundSource, windSoundSource, skidSoundSource;
  bool showTelemetry = false;

  // ---- engine messages ("EnableController", ...) ----
  virtual void EnableController();
  virtual void DisableController();
  virtual void EnableLights();
  virtual void DisableEngine();
  virtual void EnableEngine();
  Coroutine StartEngine();

  // ---- lifecycle ----
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;

  // ---- the package's steps ----
  virtual void Setup();
  void MakeSoundSources();
  virtual void OnSetup() {}
  virtual void FrameBegin() {}
  virtual bool TakesInput() { return true; }
  virtual void Inputs();
  virtual void GearBox();
  virtual void ProcessSteerInput();
  virtual void FrameChecks() {}
  virtual void Turbo();
  virtual void Sounds();
  virtual void Lights();
  virtual void WheelAlign();

  virtual float ComputeSpeed();
  virtual bool MotorTorqueAllowed() { return true; }
  virtual void EngineStep();
  virtual void Braking();
  virtual void AntiRollBars();
  virtual void DriftVariables();
  virtual void AfterDriveSteps() {}
  virtual void RevLimiter();
  virtual void NOS();
  virtual bool CanSteer() { return true; }
  virtual void ApplySteering(WheelCollider* wheel);
  virtual void AfterSteering() {}
  virtual void SteerHelper();
  virtual void TractionHelper();
  virtual void ESPCheck();
  virtual void DriftTorque();
  virtual void UpdateCenterOfMass();

  // The gear table from maxspeed and totalGears.
  void GenerateTorqueCurve();
  Coroutine ChangeGear(int gear);
  // Front left, front right, rear left, rear right (null where missing).
  std::array<WheelCollider*, 4> AllWheels() const;  // front left, front right, rear left, rear right
  bool Driven(const WheelCollider* w) const;

 protected:
  void FindWheels();
  void SanitizeInputs();
  static constexpr int kGuarded = 11;
  float lastGood_[kGuarded] = {0, 0, 0, 0, 0, 1, 1, 3000, 220, 40, 15};
  float generatedMaxspeed_ = -1;
  int generatedGears_ = -1;
  float oldRotation_ = 0;
  float noSIdle_ = 0;
  float indicatorTimer_ = 0;
  float orgFrontSidewaysStiffness_ = 1, orgRearSidewaysStiffness_ = 1;
  CoroutineHandle startRoutine_;
};

}  // namespace eng
