/*
 * Rewrites the rig's position every frame from originPosition, so offsets never add up and the rig
 * stays pinned there even with the shake off.
 */
#include "run/car/Shake.h"

#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

void Shake::Start() { originPosition = transform()->position(); }

void Shake::ShakeCameraOn(float power) {
  shakePower = power;
  shakeOn = true;
  originPosition = transform()->position();
}

void Shake::ShakeCameraOff() {
  shakeOn = false;
  transform()->setPosition(originPosition);
}

void Shake::Update() {
  Vector3 p = originPosition;
  if (shakeOn) {
    const ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
    const float carSpeed = car ? car->speed : 0.0f;
    // With power 0.1, speed 100 and a 0.02 s frame the offset is at most 0.02.
    const Vector2 r = Random::insideUnitCircle() * shakePower * (carSpeed / 10) * Time::deltaTime();
    p.x += r.x;
    p.y += r.y;
  }
  transform()->setPosition(p);
}
