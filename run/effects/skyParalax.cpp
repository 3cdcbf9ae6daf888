/*
 * Scrolls the backdrop's texture each frame in proportion to the car's speed, holding still in a
 * multiplayer room until spawned is set and a second player is listed.
 */
#include "run/effects/skyParalax.h"

#include "online/room/ServerHandler.h"
#include "platform/scene/Material.h"
#include "platform/scene/Renderer.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

void skyParalax::Start() { montainRender = GetComponent<Renderer>(); }

void skyParalax::Update() {
  if (ServerHandler* room = ServerHandler::instance.get())
    if (room->multiplayer && (!room->spawned || room->players.size() <= 1)) return;
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  if (!car) return;
  // A per-frame step, not scaled by the frame time.
  const float s = car->speed * mountainSpeedFactor / 4000000.0f;
  // A speed of 200 with the factor at 0.3 adds 0.000015 of a texture width.
  mountainPos += s;
  Speed = s;
  if (Renderer* r = montainRender.get())
    if (auto m = r->material()) m->SetTextureOffset("_MainTex", {mountainPos, 0});
}
