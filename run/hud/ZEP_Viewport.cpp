/*
 * Puts the points label at the car's place on the HUD canvas and replays its animation on each
 * call. The camera and player references are filled on first use and then kept.
 */
#include "run/hud/ZEP_Viewport.h"

#include <string>

#include "run/car/ZEP_PlayerHandler.h"
#include "run/car/ZEP_VehicleCamera.h"

using namespace eng;

Ref<ZEP_Viewport> ZEP_Viewport::_Instance;

ZEP_Viewport* ZEP_Viewport::Instance() {
  if (!_Instance && Engine::currentOrNull()) _Instance = FindObjectOfType<ZEP_Viewport>();
  return _Instance.get();
}

void ZEP_Viewport::ShowPoints(int points) {
  if (!text) return;
  if (!mainCamera)
    if (auto* chase = ZEP_VehicleCamera::Instance()) mainCamera = chase->cam;
  if (!player)
    if (auto* car = ZEP_PlayerHandler::Instance()) player = car->gameObject();
  // wsRT is the HUD canvas's rectangle, set with the scene.
  if (!mainCamera || !player || !wsRT) return;

  const Vector3 vp = mainCamera->WorldToViewportPoint(player->transform()->position());
  const Rect r = wsRT->rect();
  // Viewport coordinates run from 0 to 1 across the view, so half the size is taken off to measure
  // from the centre: width 800 and x 0.75 give 600 - 400 = 200.
  text->transform()->setLocalPosition({vp.x * r.width - r.width * 0.5f, vp.y * r.height - r.height * 0.5f, 0});
  text->setText(std::to_string(points));
  if (anim) {
    // Stopping first restarts the animation when points arrive while it still runs.
    if (anim->isPlaying()) anim->Stop();
    anim->Play();
  }
}

void ZEP_Viewport::OnDestroy() {
  if (_Instance.get() == this) _Instance.reset();
}
