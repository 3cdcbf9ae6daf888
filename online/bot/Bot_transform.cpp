/*
 * Moves the bot ahead every physics step while coroutines change its heading. TurningTo starts two
 * of them: one turns the car towards a side, the other watches its x. On arrival the watcher stops
 * the turn and starts the turn back to the heading saved at the start. The two share endTime,
 * lastRotation and lastPos, which have to be set before the routine that reads them starts.
 */
#include "online/bot/Bot_transform.h"

#include <algorithm>

#include "online/room/ServerHandler.h"

using namespace eng;

void Bot_transform::Awake() {
  if (!rigid) rigid = GetComponent<Rigidbody>();
  if (rigid) {
    rigid->setDrag(1);
    rigid->setAngularDrag(0);
    // With no angular velocity allowed, a collision cannot spin the car.
    rigid->setMaxAngularVelocity(0);
  }
}

void Bot_transform::FixedUpdate() {
  // Metres per second to km/h: 10 becomes 36. It reads the body's velocity, not the pace used
  // below.
  if (rigid) speed = rigid->velocity().magnitude() * 3.6f;
  transform()->setPosition(transform()->position() + transform()->forward() * (kPace * Time::fixedDeltaTime()));
  if (ServerHandler::instance && ServerHandler::instance->gameStarted) DontLetGoesOut();
}

void Bot_transform::Update() {
  for (const Ref<Transform>& wheel : wheelModels) {
    if (!wheel) continue;
    wheelRotation += desiredSpeed * 20 * Time::deltaTime();
    wheel->setLocalRotation(Quaternion::AngleAxis(wheelRotation, Vector3::right()));
  }
}

void Bot_transform::DontLetGoesOut() {
  Vector3 p = transform()->localPosition();
  const float x = std::clamp(p.x, -kRoadHalf, kRoadHalf);
  // Inside the road the position is not written at all.
  if (x == p.x) return;
  p.x = x;
  transform()->setLocalPosition(p);
}

std::string Bot_transform::DirectionMove(const Vector3& destination) const {
  // An equal x counts as "Left".
  return transform()->localPosition().x < destination.x ? "Right" : "Left";
}

void Bot_transform::StopTurns() {
  if (turn_) StopCoroutine(turn_);
  turn_ = {};
}

void Bot_transform::TurningTo(const Vector3& destination) {
  StopTurns();
  if (arrival_) StopCoroutine(arrival_);  // a new target replaces the one being watched
  const std::string side = DirectionMove(destination);
  lastRotation = transform()->rotation();
  Turning(side, false);
  arrival_ = StartCoroutine(StopCar(side, destination));
}

void Bot_transform::Turning(const std::string& side, bool toZero, float) {
  StopTurns();
  // Set before the routine starts, since its loop ends by this time.
  endTime = Time::time() + timeTurning;
  if (side != "Left" && side != "Right") return;
  turn_ = StartCoroutine(toZero ? GoTOZero(side) : GoTO(side));
}

Coroutine Bot_transform::GoTO(std::string side) {
  GameObject* target = side == "Left" ? Left.get() : Right.get();
  do {
    co_await WaitForSeconds{frame};
    // timeTurning is both the turn's length in seconds and the share of the remaining angle taken
    // per step: at 0.5, half is left after one step and a quarter after two.
    if (target) transform()->setRotation(Quaternion::Lerp(transform()->rotation(), target->transform()->rotation(), timeTurning));
  } while (Time::time() < endTime);
}

Coroutine Bot_transform::GoTOZero(std::string side) {
  bool first = true;
  do {
    co_await WaitForSeconds{frame};
    // The first step goes part of the way back, the next one lands exactly on the saved heading.
    transform()->setRotation(Quaternion::Lerp(transform()->rotation(), lastRotation, first ? timeTurning : 1.0f));
    first = false;
    // Never past the line it turned back onto.
    Vector3 p = transform()->localPosition();
    // The side here is the way back. After a run left to x -3 it is "Right", so a car that drifted
    // to -3.2 is put back at -3.
    if ((side == "Left" && p.x > lastPos) || (side == "Right" && p.x < lastPos)) {
      p.x = lastPos;
      transform()->setLocalPosition(p);
    }
  } while (Time::time() < endTime);
}

Coroutine Bot_transform::StopCar(std::string side, Vector3 destination) {
  for (;;) {
    const float x = transform()->position().x;
    // Stops 1.5 short, because the car keeps drifting sideways while it turns back: a run left to
    // -3 ends at -1.5.
    if ((side == "Left" && x <= destination.x + 1.5f) || (side == "Right" && x >= destination.x - 1.5f)) break;
    co_await WaitForSeconds{frame};
  }
  StopTurns();
  lastPos = destination.x;
  // Clears its own handle, so a later target does not try to stop a finished routine.
  arrival_ = {};
  Turning(side == "Left" ? "Right" : "Left", true);
}

Coroutine Bot_transform::takeoff() {
  do {
    ++enter_;
    co_await WaitForSeconds{1};
    speedRange = Vector2(static_cast<float>(enter_) * 5, static_cast<float>(enter_) * 5);
    maximumSpeed = speedRange.x;
    // Full speed at a distance of 60 or more, none at 10 or less. At 35 with a maximum of 20 it is
    // 10.
    desiredSpeed = std::clamp(maximumSpeed - Mathf::Lerp(maximumSpeed, 0, (distance - 10) / 50), 0.0f, maximumSpeed);
    if (rigid) {
      const float dt = Time::fixedDeltaTime();
      rigid->setVelocity(Vector3::Lerp(rigid->velocity(), transform()->forward() * desiredSpeed, 3 * dt));
      rigid->setAngularVelocity(Vector3::Lerp(rigid->angularVelocity(), Vector3::zero(), 10 * dt));
    }
    DontLetGoesOut();
  } while (enter_ <= 9);
}

void Bot_transform::ajustStrightMove() {
  const Vector3 p = transform()->localPosition();
  if (p.x <= 6 && p.x >= -6) return;
  StopTurns();
  const Quaternion q = transform()->localRotation();
  // Dropping y takes out the yaw part, and the shortened quaternion must be normalized to be a
  // rotation again.
  transform()->setLocalRotation(Quaternion(q.x, 0, q.z, q.w).normalized());
}
