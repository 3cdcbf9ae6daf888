/*
 * Jolts the object to random offsets and puts it back after each one, so a shake that runs out
 * leaves it where it started. The run's end is checked only when a shake begins.
 */
#include "run/car/CameraShaker.h"

#include "run/ZEP_GameplayHandler.h"

using namespace eng;

void CameraShaker::Start() { Shaker(_duration, _magnitude); }

void CameraShaker::Shaker(int duration, float magnitude) {
  if (auto* run = ZEP_GameplayHandler::Instance(); run && run->isGameover) return;
  StartCoroutine(Shaking(duration, magnitude));
}

Coroutine CameraShaker::Shaking(int duration, float magnitude) {
  const Vector3 start = transform()->localPosition();
  // Each step takes 0.1 s, so a duration of 20 shakes for about 2 s; isShaking is read again at
  // every step and overrides the count.
  for (int step = 0; isShaking || step < duration; ++step) {
    // An offset from the parent, not from the start position.
    transform()->setLocalPosition(
        Vector3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)) * magnitude);
    co_await WaitForSeconds{0.05f};
    transform()->setLocalPosition(start);
    co_await WaitForSeconds{0.05f};
  }
}
