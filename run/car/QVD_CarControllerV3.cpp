#include "run/car/QVD_CarControllerV3.h"

#include <cmath>

#include "online/room/ServerHandler.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Material.h"
#include "platform/scene/Renderer.h"
#include "platform/vehicle/CarSettings.h"
#include "run/car/QVD_MobileButtons.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/highway/ZEP_RoadPooling.h"

using namespace eng;

namespace {

// Lane band: beyond this the front wheels stop steering and the car slides back.
constexpr float kSideLimit = 7.5f;
constexpr float kSideReturn = 7.35f;
// How far along the road a placed car must get before a stop counts as being stuck: more than
// the springs settle or a nudge rolls it.
constexpr float kMovedFromPlace = 1.0f;

bool RunStartedOrNoRun() {
  auto* gh = ZEP_GameplayHandler::Instance();
  return !gh || gh->gameStarted;
}

void SetRendererMaterial(GameObject* go, const std::shared_ptr<Material>& m) {
  if (!go || !m) return;
  if (auto* r = go->GetComponent<Renderer>()) r->setSharedMaterial(m);
}

}  // namespace

QVD_CarControllerV3* QVD_CarControllerV3::Instance() {
  return FindCached(_Instance);
}

bool QVD_CarControllerV3::Solo() const { return !ServerHandler::instance || !ServerHandler::instance->multiplayer; }

bool QVD_CarControllerV3::Assisted() const { return useHelpersForHighway && roadPooling; }

// ---- creation and first frame ----------------------------------------------------------------

void QVD_CarControllerV3::Awake() {
  RegisterMethod("ManageRoadSideParticles", [this] { ManageRoadSideParticles(); });
  CarControllerV3::Awake();  // engine start, set-up (OnSetup below)
  if (Solo()) {
    const std::string scheme = PlayerPrefs::GetString("ControllerType", "Manual");
    if (scheme == "Auto")
      EnableAutogas();
    else if (scheme == "Gyro")
      EnableGyro();
    else
      DisableAutogas();
  }
}

void QVD_CarControllerV3::OnSetup() {
  roadPooling = Engine::current().FindObjectOfType<ZEP_RoadPooling>();
  useHelpersForHighway = static_cast<bool>(roadPooling);
}

void QVD_CarControllerV3::OnEnable() {
  CarControllerV3::OnEnable();
  if (!AIController && CarSettings::Instance().controllerType == CarSettings::ControllerType::Mobile)
    if (auto* mb = Engine::current().FindObjectOfType<QVD_MobileButtons>()) mb->GetVehicles();
}

void QVD_CarControllerV3::Start() {
  CarControllerV3::Start();
  MarkPlaced();  // the spawn place
  playerHandler = Engine::current().FindObjectOfType<ZEP_PlayerHandler>();
  InvokeRepeating("ManageRoadSideParticles", 2, 0.5f);
  if (Solo()) StartCoroutine(ResCar());
}

void QVD_CarControllerV3::OnDestroy() {
  if (_Instance.get() == this) _Instance.reset();
}

// ---- frame steps -----------------------------------------------------------------------------

bool QVD_CarControllerV3::TakesInput() {
  // Online only the own car reads inputs; the others follow their players' streams.
  return Solo() || gameObject()->name() == ServerHandler::instance->carName;
}

void QVD_CarControllerV3::ProcessSteerInput() {
  // The smoothing step divides by the speed: standing (or without a usable speed) the input
  // is taken at once instead of an infinite step.
  if (std::fabs(processedSteerInput) < std::fabs(steerInput) && std::isfinite(speed) && speed > 0) {
    processedSteerInput = Mathf::MoveTowards(processedSteerInput, steerInput, (1.0f / speed) * Time::deltaTime() * 50);
  } else {
    processedSteerInput = steerInput;
  }
}

void QVD_CarControllerV3::FrameChecks() { CheckRoadWidth(); }

void QVD_CarControllerV3::CheckRoadWidth() {
  if (!Assisted() || !rigid || rigid->isKinematic() || !RunStartedOrNoRun()) return;
  Vector3 p = transform()->position();
  // A pose or speed that is no number counts as off the road, so it is put back too.
  bool lost = !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(speed);
  if (!lost && !movedSincePlaced_) {
    const float dx = p.x - placedAt_.x, dz = p.z - placedAt_.z;
    movedSincePlaced_ = dx * dx + dz * dz > kMovedFromPlace * kMovedFromPlace;
  }
  // Slow is stuck only for a car that has moved since it was put down: one standing where
  // it was just placed waits for its driver.
  const bool stuck = speed < 1 && movedSincePlaced_;
  if (!lost && !(stuck || std::fabs(p.x) > 10 || std::fabs(p.y) > 10)) return;
  float z = std::isfinite(p.z) ? p.z : 0.0f;
  Vector3 to(0, 2, z + 5);
  transform()->SetPositionAndRotation(to, Quaternion::identity());
  rigid->setPosition(to);
  rigid->setRotation(Quaternion::identity());
  rigid->setAngularVelocity(Vector3::zero());
  rigid->setVelocity(Vector3(0, 0, minimumSpeed * 0.5f));
  speed = minimumSpeed * 0.5f * 3.6f;
  MarkPlaced();
}

void QVD_CarControllerV3::MarkPlaced() {
  placedAt_ = transform()->position();
  movedSincePlaced_ = false;
}

// ---- physics steps ---------------------------------------------------------------------------

float QVD_CarControllerV3::ComputeSpeed() {
  if (!rigid) return 0;
  const float measured = rigid->velocity().magnitude() * 3.6f;
  if (Solo()) return measured;
  // Online: networked cars read 1 until the room starts, then their speed once past z 25.
  if (!ServerHandler::instance->gameStarted) return 1;
  return transform()->position().z > 25 ? measured : speed;
}

bool QVD_CarControllerV3::MotorTorqueAllowed() { return Solo() || ServerHandler::instance->gameStarted; }

void QVD_CarControllerV3::ReleaseBrakesBelowMinimum() {
  if (!useHelpersForHighway || !(speed < minimumSpeed)) return;
  for (WheelCollider* w : AllWheels())
    if (w) w->setBrakeTorque(0);
}

void QVD_CarControllerV3::Braking() {
  CarControllerV3::Braking();
  ReleaseBrakesBelowMinimum();
}

void QVD_CarControllerV3::ESPCheck() {
  CarControllerV3::ESPCheck();
  // The stability control brakes single wheels; below the minimum speed no brake acts.
  ReleaseBrakesBelowMinimum();
}

void QVD_CarControllerV3::AfterDriveSteps() { LimitSides(); }

bool QVD_CarControllerV3::CanSteer() { return std::fabs(transform()->position().x) < kSideLimit; }

void QVD_CarControllerV3::SideClamp() {
  if (!rigid) return;
  // From where the body was simulated to: an interpolated car's transform shows it up to a
  // step behind, and putting it back there would cost it that step's ground every step.
  Vector3 p = rigid->position();
  if (!(p.x > kSideLimit || p.x < -kSideLimit)) return;
  const Vector3 v = rigid->velocity();
  rigid->setVelocity(Vector3(0, 0, v.z));
  p.x = Mathf::Lerp(p.x, p.x > 0 ? kSideReturn : -kSideReturn, 0.1f);
  transform()->setPosition(p);
  rigid->setPosition(p);
}

void QVD_CarControllerV3::LimitSides() {
  SideClamp();
  const Vector3 e = transform()->eulerAngles();
  if (std::fabs(e.z - 180) < 45 || std::fabs(e.x - 180) < 45 || std::fabs(e.y - 180) < 90 ||
      transform()->position().y > 1.25f)
    rotCorrection = true;
  if (rotCorrection) {
    ResetCar();
    correctionDur -= Time::fixedDeltaTime();
  }
}

void QVD_CarControllerV3::ResetCar() {
  if (!rigid) return;
  const float dt = Time::deltaTime();
  auto upright = [&] {
    Quaternion q = Quaternion::identity();
    transform()->setRotation(q);
    rigid->setRotation(q);
  };
  if (speed < 5 && !rigid->isKinematic()) {
    if (ServerHandler::instance && ServerHandler::instance->reset) {
      resetTime += dt;
      upright();
      resetTime = 0;
    } else {
      const float roll = transform()->eulerAngles().z;
      if (roll > 60 && roll < 300) {
        resetTime += dt;
        if (resetTime > 3) {
          upright();
          resetTime = 0;
        }
      }
    }
  }
  if (rotCorrection && CarSettings::Instance().autoReset) {
    resetTime += dt * 2;
    if (resetTime > 3) {
      upright();
      rotCorrection = false;
      resetTime = 0;
      rigid->setVelocity(Vector3(0, 0, 5));
      rigid->setAngularVelocity(Vector3::zero());
      if (Solo()) {
        // A new blink replaces one still running, which would otherwise end it early.
        if (blink_) StopCoroutine(blink_);
        blink_ = StartCoroutine(RespawnCarEffect());
      }
    }
  }
}

void QVD_CarControllerV3::ApplySteering(WheelCollider* wheel) {
  if (!wheel) return;
  if (!Assisted()) {
    float angle = Mathf::Clamp(steerAngle * (processedSteerInput + (applyCounterSteering ? driftAngle : 0.0f)),
                               -steerAngle, steerAngle);
    wheel->setSteerAngle(distracted ? angle * slip : angle);
    return;
  }
  const float w = roadPooling->roadWidth;
  const float x = transform()->position().x;
  const Quaternion rot = transform()->rotation();
  const float a = Quaternion::Angle(rot, Quaternion::identity());
  const float yaw = transform()->eulerAngles().y;
  const float d = (yaw >= 0 && yaw <= 180) ? -30.0f : 30.0f;
  const float n = Mathf::Clamp(a / d, -1.0f, 1.0f);

  float angle;
  if (x > -w && x < w)
    angle = Mathf::Clamp(steerAngle * steerInput + 30 * n, -steerAngle, steerAngle);
  else if (x >= w)
    angle = Mathf::Clamp(steerAngle * steerInput, -steerAngle, 0.0f) + 30 * n;
  else
    angle = Mathf::Clamp(steerAngle * steerInput, 0.0f, steerAngle) + 30 * n;
  wheel->setSteerAngle(angle);

  if (!wheel->isGrounded() || !rigid) return;
  const float step = Time::fixedDeltaTime();
  const float f = distracted ? 2 * slip : 1.0f;
  Vector3 v = rigid->velocity();
  const bool inside = x > -w && x < w;
  if (inside) {
    if (std::fabs(steerInput) <= 0.25f)
      v.x = Mathf::Lerp(v.x, 0, step * 0.5f);
    else
      v.x = Mathf::Lerp(v.x, 5 * steerInput * f, step);
  } else if (x >= w) {
    v.x = Mathf::Lerp(v.x, 5 * Mathf::Clamp(steerInput, -1.0f, 0.0f) * f, step / 10);
  } else {
    v.x = Mathf::Lerp(v.x, 5 * Mathf::Clamp(steerInput, 0.0f, 1.0f) * f, step / 10);
  }
  rigid->setVelocity(v);
  Vector3 av = rigid->angularVelocity();
  av.y = Mathf::Lerp(av.y, n, step * speed / 100);
  rigid->setAngularVelocity(av);
}

// ---- operations ------------------------------------------------------------------------------

void QVD_CarControllerV3::highVelocity(float value) {
  if (!rigid || !std::isfinite(value)) return;
  rigid->setVelocity(Vector3(0, 0, rigid->velocity().z + value));
}

void QVD_CarControllerV3::ChangeScheme(int mode) {
  if (auto* mb = Engine::current().FindObjectOfType<QVD_MobileButtons>()) mb->ChangeController(mode);
}
void QVD_CarControllerV3::EnableAutogas() { ChangeScheme(1); }
void QVD_CarControllerV3::DisableAutogas() { ChangeScheme(0); }
void QVD_CarControllerV3::EnableGyro() { ChangeScheme(2); }
void QVD_CarControllerV3::DisableGyro() { ChangeScheme(0); }

void QVD_CarControllerV3::ManageRoadSideParticles() {
  ZEP_PlayerHandler* ph = playerHandler.get();
  if (!ph) return;
  const float x = transform()->position().x;
  auto show = [](const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
  };
  auto sound = [&](bool on) {
    if (!ph->roadSide) return;
    if (on)
      ph->roadSide->Play();
    else
      ph->roadSide->Stop();
  };
  if (x > 7 && !particleRightOn) {
    show(ph->particleRight, true);
    sound(true);
    particleRightOn = true;
  } else if (x < 7 && particleRightOn) {
    show(ph->particleRight, false);
    sound(false);
    particleRightOn = false;
  }
  if (x < -7 && !particleLeftOn) {
    show(ph->particleLeft, true);
    sound(true);
    particleLeftOn = true;
    return;
  }
  if (x > -7 && particleLeftOn) {
    show(ph->particleLeft, false);
    sound(false);
    particleLeftOn = false;
  }
}

Coroutine QVD_CarControllerV3::ResCar() {
  co_await WaitForSeconds{0.1f};
  // The menu's reset sets the car down at rest at the start of the road (the scene's road lies
  // where that reset puts it); standing there it is not stuck, so it waits for the driver.
  if (ZEP_MenuHandlerGameplay* menu = ZEP_MenuHandlerGameplay::Instance()) menu->ResetCar();
  else Debug::LogWarning("ResCar: no in-run menu to reset the car");
}

Coroutine QVD_CarControllerV3::RespawnCarEffect() {
  Ref<ZEP_PlayerHandler> ph = playerHandler;
  if (!ph) co_return;
  SetRendererMaterial(ph->carBody.get(), ph->standardMaterial);
  for (auto& w : ph->wheel) SetRendererMaterial(w.get(), ph->standardWheelMat);
  for (int i = 0;; ++i) {
    co_await WaitForSecondsRealtime{0.1f};
    if (!ph) co_return;
    const Color c(1, 1, 1, i % 2 == 0 ? 1.0f : 0.3f);
    if (ph->standardMaterial) ph->standardMaterial->setColor(c);
    if (ph->standardWheelMat) ph->standardWheelMat->setColor(c);
    if (i >= 39) break;
  }
  for (auto& w : ph->wheel) SetRendererMaterial(w.get(), ph->unlitWheelMat);
  SetRendererMaterial(ph->carBody.get(), ph->unlitMaterial);
}
