#include "online/bot/PLUXSmartAICar.h"

#include <cmath>
#include <cstdio>

#include "online/bot/BotRoad.h"
#include "online/room/ServerHandler.h"
#include "platform/engine/Route.h"
#include "platform/physics/PhysicsAll.h"
#include "platform/scene/ParticleSystem.h"
#include "run/ZEP_GameplayHandler.h"

using namespace eng;

namespace {

void ShowSmoke(GameObject* smoke) {
  if (!smoke) return;
  smoke->SetActive(true);
  if (auto* ps = smoke->GetComponent<ParticleSystem>()) ps->Play(true);
}

}  // namespace

PLUXSmartAICar::PLUXSmartAICar() {
  // The bot drives an open road: waypoints run out ahead instead of lapping.
  lapWaypoints = false;
}

void PLUXSmartAICar::Start() {
  AICarController::Start();
  rand.emplace();
  lastGoodZ_ = transform()->position().z;
}

namespace {
const char* KindName(int kind) {
  switch (kind) {
    case 1: return "out of battery";
    case 2: return "wrecked";
    case 3: return "caught by the wave";
  }
  return "racing";
}
}  // namespace

void PLUXSmartAICar::Update() {
  AICarController::Update();
  // Whoever ended the race wrote it to the room: the tester hears it once.
  ServerHandler* room = ServerHandler::instance.get();
  if (room && room->fromBot && !endReported_ && Route::enabled()) {
    endReported_ = true;
    Route::Event(std::string("online: bot race over: ") + (room->botLost ? "the bot" : "the player") + " lost (" +
                 KindName(room->kindLoose) + ")");
  }
  // The tester follows the bot every 5 s: where it is, how fast, how much road is live.
  if (!Route::enabled() || Time::unscaledTime() < nextReport_) return;
  nextReport_ = Time::unscaledTime() + 5;
  int live = 0;
  if (BotRoad* road = BotRoad::instance.get())
    for (auto& [n, piece] : road->roads)
      if (piece && piece->activeSelf()) ++live;
  const Vector3 p = transform()->position();
  char line[128];
  std::snprintf(line, sizeof line, "online: bot z=%.1f x=%.2f kmh=%.0f health=%d pieces=%d", p.z, p.x, SpeedKmh(),
                Health, live);
  Route::Event(line);
}

// ---- obstacle rays ---------------------------------------------------------------------------

float PLUXSmartAICar::Ray(const Vector3& origin, const Vector3& dir) {
  Physics::RaycastAll(hits_, origin, dir, static_cast<float>(tightRayLength), obstacleLayers,
                      QueryTriggerInteraction::Ignore);
  GameObject* self = gameObject();
  for (const RaycastHit& h : hits_) {  // nearest first
    if (!h.collider || h.collider->isTrigger()) continue;
    if (h.collider->transform()->root()->gameObject() == self) continue;
    return h.distance;
  }
  return -1;
}

void PLUXSmartAICar::FixedRaycasts() {
  Transform* t = transform();
  const float y = FrontLeftWheelCollider ? FrontLeftWheelCollider->transform()->position().y : t->position().y;
  const Vector3 at = Position();
  const Vector3 origin(at.x, y, at.z);
  const Vector3 forward = t->forward();
  const Vector3 up = t->up();
  const float length = static_cast<float>(tightRayLength);
  float r = 0, l = 0;
  const float right = length > 0 ? Ray(origin, Quaternion::AngleAxis(4, up) * forward) : -1;
  tightTurn = right >= 0;
  if (tightTurn) r = Mathf::Lerp(-1.0f, 0.0f, right / length);  // near on the right: hard left
  const float left = length > 0 ? Ray(origin, Quaternion::AngleAxis(-4, up) * forward) : -1;
  tightTurn1 = left >= 0;
  if (tightTurn1) l = Mathf::Lerp(1.0f, 0.0f, left / length);
  if (tightTurn || tightTurn1) {
    raycasting = true;
    newInputSteer = r + l;
    ignoreWaypointNow = std::fabs(r + l) > 0.5f;
  } else {
    newInputSteer = 0;
    raycasting = false;
    ignoreWaypointNow = false;
  }
}

// ---- keep-alive and centre-keeping -----------------------------------------------------------

void PLUXSmartAICar::PutBack(float z) {
  SetPose(Vector3(0, kResetHeight, z + kResetAhead), Quaternion::identity());
  if (rigid) {
    // Straight ahead again, so only the speed along the road stays.
    const Vector3 v = rigid->velocity();
    rigid->setVelocity(Vector3(0, 0, std::isfinite(v.z) ? std::max(v.z, 0.0f) : 0.0f));
    rigid->setAngularVelocity(Vector3::zero());
  }
  lastReset = Time::time();
}

// The body's pose is the car's true one: the transform of an interpolated body trails it by
// up to a step, and writing that back would drag the car back every step.
Vector3 PLUXSmartAICar::Position() const {
  return rigid ? rigid->position() : transform()->position();
}

Quaternion PLUXSmartAICar::Rotation() const {
  return rigid ? rigid->rotation() : transform()->rotation();
}

void PLUXSmartAICar::SetPose(const Vector3& p, const Quaternion& q) {
  transform()->SetPositionAndRotation(p, q);
  if (rigid) {
    rigid->setPosition(p);
    rigid->setRotation(q);
  }
}

void PLUXSmartAICar::Reseting() {
  // The car is a root object: its local pose is its world pose.
  const Vector3 pos = Position();
  const Quaternion rot = Rotation();
  // A pose or speed that left the finite range is put back where the bot last was whole.
  if (!pos.isFinite() || !rot.isFinite() || !std::isfinite(speed)) {
    PutBack(lastGoodZ_);
    return;
  }
  lastGoodZ_ = pos.z;
  if (rot.y > 0.6f || rot.y < -0.6f) SetPose(pos, Quaternion::identity());
  if ((speed < 50 && Time::time() > lastReset + 3) || pos.x < -8 || pos.x > 8) PutBack(pos.z);
}

void PLUXSmartAICar::goTOCenter() {
  if (tightTurn || tightTurn1 || !(speed > static_cast<float>(changeSituation))) return;
  Vector3 p = Position();
  p.x = 0;
  SetPose(p, Quaternion::Euler(0, 0, Rotation().z));
}

// ---- damage ----------------------------------------------------------------------------------

void PLUXSmartAICar::CollisionHook(const Collision& c) {
  if (c.gameObject && c.gameObject->CompareTag("TrafficCar")) DamageCar();
}

void PLUXSmartAICar::DamageCar() {
  const float z = Position().z;
  if (!(z > lastDamage + 100)) return;  // once per 100 of road
  lastDamage = z;
  Health -= 1;
  if (Health <= 4) ShowSmoke(damageSmoke1);
  if (Health <= 2) {
    if (damageSmoke1) damageSmoke1->SetActive(false);
    ShowSmoke(damageSmoke2);
  }
  if (Health <= 0) ExplosionCar();
}

void PLUXSmartAICar::ExplosionCar() {
  if (exploded_) return;
  exploded_ = true;
  if (ServerHandler* room = ServerHandler::instance.get()) {
    room->fromBot = true;
    room->botLost = true;
    room->kindLoose = 2;
  }
  Time::setTimeScale(0);
  if (auto* gh = ZEP_GameplayHandler::Instance()) gh->resultForBot();
}

// ---- routines nothing starts -----------------------------------------------------------------

void PLUXSmartAICar::adjustRays() { tightRayLength = speed > static_cast<float>(changeSituation) ? 60 : 0; }

void PLUXSmartAICar::goStright() {
  const Quaternion q = transform()->localRotation();
  if (q.y > 20 || q.y < -20) transform()->setLocalRotation(Quaternion::identity());
}

void PLUXSmartAICar::goTOCenterRoad() {
  const float x = transform()->position().x;
  if (x >= -5 && x <= 5) return;
  const Vector3 e = transform()->localEulerAngles();
  transform()->setLocalRotation(Quaternion::Euler(e.x, 0, e.z));
}
