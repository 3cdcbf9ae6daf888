/*
 * Drives a car along waypoints by filling in the pedals and steering that the base controller
 * turns into wheel forces. In a physics step Engine measures speed and applies torque, then
 * Navigation picks the waypoint and sets the inputs, and Resetting watches for a stuck or rolled
 * car. The reversing flag set there changes what Navigation does from the next step on. Collisions
 * and triggers feed the crash sound, the brake-zone limit and the dead-zone exit.
 */
#include "platform/vehicle/AICarController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/AudioSourceMaker.h"
#include "platform/vehicle/BrakeZone.h"

namespace eng {

namespace {
// The stuck, reverse and righting speeds are compared with `speed`, which is metres per second
// times 3, so 15 means 5 m/s. The crash speed is compared with the raw relative velocity in m/s.
constexpr float kStuckSpeed = 15, kStuckSeconds = 4;          // stands this slow this long: reverse
constexpr float kReverseSeconds = 6, kReverseEndSpeed = 25;   // until this long or this fast
constexpr float kRightingSpeed = 5;                           // rolled over and this slow: right it
constexpr float kCrashSpeed = 5;                              // relative speed a crash sound needs
}  // namespace

AICarController::AICarController() {
  AIController = true;
  engineTorque = 750;
  brakeTorque = 1000;
  steerAngle = 20;
  totalGears = 6;
  applyCounterSteering = false;
  useRevLimiter = false;
  useNOS = false;
  maxspeed = maximumSpeed;
}

void AICarController::Awake() {
  CarControllerV3::Awake();
  // The AI car drives from its first frame: no start routine.
  if (startRoutine_) StopCoroutine(startRoutine_);
  // The base Awake has just begun the delayed start. Both the handle and engineStarting must be
  // cleared, or OnEnable would take the start for an interrupted one and begin it again.
  startRoutine_ = {};
  engineStarting = false;
  engineRunning = true;
  fuelInput = 1;
}

// Runs at the end of the base Setup, inside Awake, so the navigator exists before Start and the
// first step. One that is already assigned is kept.
void AICarController::OnSetup() {
  if (rigid) rigid->setMaxAngularVelocity(3);
  if (!navigator) {
    GameObject* go = GameObject::Create("Navigator");
    go->transform()->SetParent(transform(), false);
    navigator = go->AddComponent<NavigatorAgent>();
  }
}

void AICarController::Start() {
  CarControllerV3::Start();
  // EngineStep overwrites steerAngle in every physics step, so the template value has to be saved
  // before the first one. SyncPackageFields then hands it on as the low-speed angle, hence the
  // order here.
  defsteerAngle = steerAngle;
  if (!waypointsContainer) waypointsContainer = FindObjectOfType<WaypointsContainer>();
  SyncPackageFields();
  GenerateTorqueCurve();
}

void AICarController::SyncPackageFields() {
  // Repeated in each Engine call, so changes to the public tuning fields take effect while
  // driving. A new maxspeed makes EngineStep rebuild the gear table.
  maxspeed = maximumSpeed;
  orgSteerAngle = defsteerAngle;
  highspeedsteerAngle = highSpeedSteerAngle;
  highspeedsteerAngleAtspeed = highSpeedSteerAngleAtSpeed;
  minEngineRPM = minimumEngineRPM;
  maxEngineRPM = maximumEngineRPM;
  antiRollFrontHorizontal = antiRollRearHorizontal = antiRoll;
}

// ---- frame ----------------------------------------------------------------------------------

void AICarController::Update() {
  FrameBegin();
  WheelAlign();
  Sounds();
  GearBox();
  FrameChecks();
  if (navigator && navigator->transform()->localPosition() != Vector3::zero())
    navigator->transform()->setLocalPosition(Vector3::zero());
}

void AICarController::GearBox() {
  if (gears.empty() || changingGear || direction == -1) return;
  const int last = static_cast<int>(gears.size()) - 1;
  // Gear changes down at 75% of the speed that changed it up, so a car hovering around one speed
  // does not shift back and forth.
  if (currentGear < last && speed >= gears[static_cast<size_t>(currentGear)].targetSpeedForNextGear && gasInput > 0)
    StartCoroutine(ChangeGear(currentGear + 1));
  else if (currentGear > 0 && speed < gears[static_cast<size_t>(currentGear - 1)].targetSpeedForNextGear * 0.75f)
    StartCoroutine(ChangeGear(currentGear - 1));
}

// ---- physics steps ---------------------------------------------------------------------------

void AICarController::FixedUpdate() {
  if (!rigid) return;
  SanitizeInputs();
  // Engine runs before Navigation, so pedals chosen in this step reach the motor in the next one,
  // while the steering applied there already uses the speed-dependent angle just computed.
  Engine();
  Navigation();
  FixedRaycasts();
  Resetting();
  AntiRollBars();
  Reseting();
  goTOCenter();
}

float AICarController::ComputeSpeed() { return rigid ? rigid->velocity().magnitude() * 3.0f : 0.0f; }

void AICarController::Engine() {
  SyncPackageFields();
  EngineStep();  // speed, steering angle by speed, revolutions, motor torque
  Braking();
}

Transform* AICarController::NextWaypoint() {
  if (!waypointsContainer) return nullptr;
  const auto& list = waypointsContainer->waypoints;
  const int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  const Vector3 at = transform()->position();
  // Each entry is looked at once per step at most: passed ones, gone ones, then a lap.
  for (int looked = 0; looked <= n; ++looked) {
    if (currentWaypoint < 0) currentWaypoint = 0;
    // Reached when the last entry has been passed: with three waypoints, index 3 becomes 0 and lap
    // goes up by one. The loop bound ends the search when all entries are gone or within the pass
    // radius.
    if (currentWaypoint >= n) {
      if (!lapWaypoints) return nullptr;
      currentWaypoint = 0;
      ++lap;
    }
    Transform* t = list[static_cast<size_t>(currentWaypoint)].get();
    if (!t || !t->gameObject()->activeInHierarchy()) {
      ++currentWaypoint;
      continue;
    }
    Vector3 to = t->position() - at;
    // Height is ignored, so a marker floating above the road still counts as passed.
    to.y = 0;
    if (to.magnitude() <= nextWaypointPassRadius) {
      ++currentWaypoint;
      continue;
    }
    return t;
  }
  return nullptr;
}

void AICarController::Navigation() {
  if (!canControl) {
    // Without control the car is parked: pedals released, handbrake on, wheels straight. The
    // steering must be applied here because of the early return.
    gasInput = brakeInput = 0;
    handbrakeInput = 1;
    steerInput = processedSteerInput = 0;
    hasTarget_ = false;
    ApplySteering(FrontLeftWheelCollider);
    ApplySteering(FrontRightWheelCollider);
    return;
  }
  handbrakeInput = 0;

  float agentX = 0;
  Transform* wp = NextWaypoint();
  if (wp && navigator) {
    target_ = wp->position();
    hasTarget_ = true;
    navigator->SetDestination(target_);
    const Vector3 want = navigator->desiredVelocity();
    const float len = want.magnitude();
    if (len > 0) {
      // The unit direction in car space has the sine of the bearing as its x: a level target 30
      // degrees to the right gives 0.5.
      const Vector3 local = transform()->InverseTransformDirection(want * (1.0f / len));
      // A waypoint behind turns the car fully towards its side.
      agentX = local.z >= 0 ? local.x : (local.x >= 0 ? 1.0f : -1.0f);
    }
  } else {
    // No waypoint left: straight ahead, the game's steering alone.
    hasTarget_ = false;
    if (navigator) navigator->ResetPath();
  }

  float steer;
  if (ignoreWaypointNow)
    steer = newInputSteer;
  else if (reversing)
    steer = agentX - newInputSteer;
  else
    steer = agentX + newInputSteer;
  steer = Mathf::Clamp(steer, -1.0f, 1.0f);
  // A NaN from the game's steering or the navigator becomes straight ahead instead of reaching the
  // wheels.
  if (!std::isfinite(steer)) steer = 0;

  const float top = inBrakeZone ? maximumSpeedInBrakeZone : maximumSpeed;
  if (reversing) {
    // Direction -1 swaps the pedals in EngineStep and Braking: brakeInput drives the car backwards
    // and gasInput would brake it.
    direction = -1;
    gasInput = 0;
    brakeInput = 1;  // the reverse pedal
  } else {
    direction = 1;
    if (speed > top) {
      gasInput = 0;
      // Braking grows with the excess: 10 over the limit gives half the pedal, 20 or more gives
      // all of it.
      brakeInput = Mathf::Clamp01((speed - top) / 20.0f);
    } else {
      // Easing off in a sharp turn at speed keeps the wheels on the road.
      gasInput = 1.0f - 0.5f * std::fabs(steer) * Mathf::Clamp01(speed / 60.0f);
      brakeInput = 0;
    }
  }
  steerInput = processedSteerInput = steer;
  ApplySteering(FrontLeftWheelCollider);
  ApplySteering(FrontRightWheelCollider);
}

void AICarController::Resetting() {
  const float dt = Time::fixedDeltaTime();
  const float forward = Vector3::Dot(rigid->velocity(), transform()->forward());
  if (!reversing) {
    // One step that misses any condition sets the timer back to zero, so the four seconds must be
    // unbroken. Rolling slowly backwards with gas on counts as stuck.
    if (canControl && gasInput > 0 && speed <= kStuckSpeed && forward < 1)
      stuckTime += dt;
    else
      stuckTime = 0;
    if (stuckTime >= kStuckSeconds) {
      reversing = true;
      reversingTime = stuckTime = 0;
    }
  } else {
    reversingTime += dt;
    if (reversingTime >= kReverseSeconds || speed >= kReverseEndSpeed) {
      reversing = false;
      reversingTime = 0;
    }
  }
  const float roll = transform()->eulerAngles().z;
  // Euler angles run from 0 to 360, so a lean of -30 degrees reads 330 and counts as upright.
  if (roll > 60 && roll < 300 && speed <= kRightingSpeed) {
    const Vector3 p = transform()->position() + Vector3(0, 1, 0);
    const Quaternion q = Quaternion::Euler(0, transform()->eulerAngles().y, 0);
    transform()->SetPositionAndRotation(p, q);
    // The body gets the same pose as the transform so the two agree. Only the heading is kept, a
    // metre higher up, and the spin is stopped.
    rigid->setPosition(p);
    rigid->setRotation(q);
    rigid->setAngularVelocity(Vector3::zero());
  }
}

void AICarController::AntiRollBars() {
  antiRollFrontHorizontal = antiRollRearHorizontal = antiRoll;
  CarControllerV3::AntiRollBars();
}

// ---- contacts --------------------------------------------------------------------------------

void AICarController::OnCollisionEnter(const Collision& c) {
  CarControllerV3::OnCollisionEnter(c);  // the package's damage state
  CollisionHook(c);
  CrashSound(c);
}

void AICarController::CrashSound(const Collision& c) {
  if (c.contactCount() == 0 || c.relativeVelocity.magnitude() <= kCrashSpeed || crashClips.empty()) return;
  const Collider* own = c.contacts[0].thisCollider;
  const int wheelLayer = LayerMask::NameToLayer("Wheel");
  // Contacts made by the car's own wheels stay silent. A negative index means there is no such
  // layer, and the test is skipped.
  if (own && wheelLayer >= 0 && own->gameObject()->layer() == wheelLayer) return;
  const auto pick = static_cast<size_t>(crashRandom_() % crashClips.size());
  if (AudioSource* s = NewAudioSource(gameObject(), "crashSound", 5, 100, crashVolume, crashClips[pick], false, true, true))
    crashAudio = s;
}

void AICarController::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  if (go->CompareTag("DeadZone")) {
    // The hook runs before the car is switched off, so it still sees an active object.
    if (onDeadZone) onDeadZone(*this);
    gameObject()->SetActive(false);
    return;
  }
  if (auto* zone = go->GetComponent<BrakeZone>()) {
    inBrakeZone = true;
    // The speed is copied on entry; later changes to the zone do not reach a car already inside.
    maximumSpeedInBrakeZone = zone->targetSpeed;
  }
}

void AICarController::OnTriggerExit(Collider* other) {
  if (!other || !other->gameObject()->GetComponent<BrakeZone>()) return;
  inBrakeZone = false;
  maximumSpeedInBrakeZone = 0;
}

}  // namespace eng
