/*
 * Plays a timed material sweep on a sprite when the pointer hits the UI. Update finds the hit and
 * starts Shine, and isShining_ keeps a second one from starting until the first has ended.
 */
#include "shell/components/ShiningItem.h"

#include "platform/math/Mathf.h"
#include "platform/ui/input/UICamera.h"

using namespace eng;

void ShiningItem::Start() { sr = Ref<SpriteRenderer>(gameObject()->GetComponent<SpriteRenderer>()); }

void ShiningItem::Update() {
  const Vector3 mouse = Input::mousePosition();
  Vector2 pointer{mouse.x, mouse.y};
  // While the screen is touched, the last touch in the list replaces the mouse position.
  if (Input::touchCount() > 0) pointer = Input::touches().back().position;
  UICamera::Hit hit;
  if (UICamera::Raycast(pointer, hit) && !isShining_) {
    isShining_ = true;
    StartCoroutine(Shine());
  }
}

Coroutine ShiningItem::Shine() {
  std::shared_ptr<Material> mat = sr ? sr->material() : nullptr;
  float t = 0;
  // A zero duration would make the speed infinite (and 0 x infinity at time scale 0).
  const float speed = shiningTime > 0 ? 1 / shiningTime : 0;
  if (mat) mat->SetFloat("_Width", width);
  while (t <= shiningTime) {
    t += Time::deltaTime();
    const float progress = shiningTime > 0 ? t * speed : 1;
    if (mat) mat->SetFloat("_TimeController", Mathf::Lerp(0, 1, progress));
    co_await NextFrame{};
  }
  // A negative duration skips the loop altogether, so the end of the sweep is set here.
  if (mat && shiningTime <= 0) mat->SetFloat("_TimeController", 1);
  co_await WaitForSeconds{1};
  if (mat) mat->SetFloat("_Width", 0);
  // Cleared only after the one-second hold; a pointer still on a rectangle then starts another
  // shine.
  isShining_ = false;
}
