/*
 * Reads the car's speed each frame, scales it and shows it on the lamps and the radial fill. In a
 * multiplayer room it uses the room's own car, and only in bot mode or once that car has spawned
 * and the game has started.
 */
#include "run/hud/SpeedoMeter.h"

#include <algorithm>
#include <cmath>

#include "online/room/ServerHandler.h"
#include "platform/scene/Animator.h"
#include "platform/ui/canvas/Image.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

void SpeedoMeter::Update() {
  ZEP_PlayerHandler* ph = nullptr;
  ServerHandler* room = ServerHandler::instance.get();
  if (!room || !room->multiplayer) {
    ph = ZEP_PlayerHandler::Instance();
  } else if (room->botMode || (room->spawned && room->gameStarted)) {
    if (GameObject* mine = room->mycar.get()) ph = mine->GetComponent<ZEP_PlayerHandler>();
  }
  if (ph) {
    const float s = ph->speed / speedMeterBallance;
    // A zero speedMeterBallance would give infinity or NaN; both are shown as 0.
    speedometerSpeed = std::isfinite(s) ? s : 0.0f;
    const float v = speedometerSpeed;
    for (size_t k = 0; k < lamps.size() && k < 17; ++k) {
      if (!lamps[k]) continue;
      const float lo = 20.0f * static_cast<float>(k + 1);
      // At 50 only lamp 1 (40 up to 60) is on; below 20 none is. The last lamp has no upper limit.
      const bool on = k < 16 ? (lo <= v && v < lo + 20) : v > 340;
      lamps[k]->Play(on ? "SpeedLightAnimationOn" : "SpeedLightAnimationOff");
    }
  }
  if (speedCircle) speedCircle->setFillAmount(std::clamp(speedometerSpeed / 500.0f, 0.0f, 1.0f));
}
