/*
 * Update polls the shared energy total for the low warning, while the static ShowFeul turns
 * whichever needle Start registered last.
 */
#include "run/hud/FeulMeter.h"

#include <algorithm>
#include <cmath>

#include "online/room/ServerHandler.h"
#include "platform/ui/canvas/Image.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

void FeulMeter::Start() { thisFeulMeter = this; }

void FeulMeter::Update() {
  ServerHandler* room = ServerHandler::instance.get();
  // In multiplayer the warning keeps its state until the player has spawned.
  if (room && room->multiplayer && !room->spawned) return;
  currentFeul = ZEP_PlayerHandler::totalEnergy;
  if (lowFeul) lowFeul->setEnabled(currentFeul < 25);
}

void FeulMeter::ShowFeul(float feul, float min, float max) {
  FeulMeter* needle = thisFeulMeter.get();
  if (!needle || !std::isfinite(feul)) return;
  // An empty range shows the needle at whichever end the value is past.
  float t = max != min ? (feul - min) / (max - min) : (feul >= max ? 1.0f : 0.0f);
  t = std::clamp(t, 0.0f, 1.0f);
  // For a range of 0 to 100, a value of 25 gives 40 - 95 * 0.25 = 16.25 degrees.
  const float angle = minAngle + (maxAngle - minAngle) * t;
  needle->transform()->setRotation(Quaternion::Euler(0, 0, angle));
}
