/*
 * Outside a bot race, Start switches both barriers off; in one, it leaves them as set.
 */
#include "run/highway/RoadSideTrigger.h"

#include "online/room/ServerHandler.h"

using namespace eng;

void RoadSideTrigger::Start() {
  if (ServerHandler::instance && ServerHandler::instance->botMode) return;
  if (leftCollision) leftCollision->SetActive(false);
  if (rightCollision) rightCollision->SetActive(false);
}
