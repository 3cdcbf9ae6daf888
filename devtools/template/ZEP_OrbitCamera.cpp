/*
 * Turns the camera about its target by advancing a goal angle each frame and easing the drawn
 * angle toward it.
 */
#include "devtools/template/ZEP_OrbitCamera.h"

#include "platform/physics/Rigidbody.h"

using namespace eng;

void ZEP_OrbitCamera::Start() {
  const Vector3 angles = transform()->eulerAngles();
  x = angles.y;
  y = angles.x;
  smoothX = x;
  smoothY = y;
  if (auto* rb = GetComponent<Rigidbody>()) rb->setConstraints(rb->constraints() | RigidbodyConstraints::FreezeRotation);
}

void ZEP_OrbitCamera::LateUpdate() {
  if (!target) return;
  const float dt = Time::deltaTime();
  x += xSpeed * 0.02f + 20 * dt;
  smoothX = Mathf::Lerp(smoothX, x, 5 * dt);
  smoothY = Mathf::Lerp(smoothY, y, 5 * dt);
  if (y < -360) y += 360;
  if (y > 360) y -= 360;
  y = Mathf::Clamp(y, yMinLimit, yMaxLimit);
  const Quaternion rotation = Quaternion::Euler(smoothY, smoothX, 0);
  transform()->setRotation(rotation);
  // Stepping back by distance along the rotated forward axis keeps the target in the centre of
  // view whatever the angles are.
  transform()->setPosition(rotation * Vector3{0, 0, -distance} + target->position());
}
