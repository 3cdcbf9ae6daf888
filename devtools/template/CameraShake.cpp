/*
 * Jitters the camera's position and rotation around a stored pose, by an amount that Update lowers
 * step by step until it runs out or Shake refills it.
 */
#include "devtools/template/CameraShake.h"

using namespace eng;

void CameraShake::Start() { StartCoroutine(EveryFrameEnd()); }

Coroutine CameraShake::EveryFrameEnd() {
  for (;;) {
    co_await EndOfFrame{};
    Shake();
  }
}

void CameraShake::Shake() {
  originPosition = transform()->position();
  originRotation = transform()->rotation();
  temp_shake_intensity = shake_intensity;
}

void CameraShake::Update() {
  if (temp_shake_intensity <= 0) return;
  const float i = temp_shake_intensity;
  transform()->setPosition(originPosition + Random::insideUnitSphere() * i);
  // Rotation gets a fifth of the strength: at 0.3 a quaternion component moves by at most 0.06.
  const float j = i * 0.2f;
  transform()->setRotation(Quaternion(originRotation.x + Random::Range(-j, j), originRotation.y + Random::Range(-j, j),
                                      originRotation.z + Random::Range(-j, j), originRotation.w + Random::Range(-j, j)));
  temp_shake_intensity -= shake_decay;
}
