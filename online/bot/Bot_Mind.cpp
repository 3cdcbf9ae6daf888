/*
 * Turns a sensor's call into a steering target for the bot's body, taking the second vector on a
 * second run.
 */
#include "online/bot/Bot_Mind.h"

#include <cmath>

#include "online/bot/Bot_transform.h"
#include "run/ZEP_GameplayHandler.h"
#include "shell/MainMenuController.h"

using namespace eng;

void Bot_Mind::Start() {
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  playerLevel = MainMenuController::isOnline && run ? run->botLevel : 3;
  // With level 3 and a CrashUnit of 5 this is 30 - 15 = 15.
  crashPoint = 30 - playerLevel * CrashUnit;
}

void Bot_Mind::CrashOrNot(bool secondRun, const Vector3& runVector, const Vector3&, const Vector3& runVector2) {
  auto* body = GetComponent<Bot_transform>();
  if (secondRun) {
    Debug::Log("Run 2");
    if (body) body->TurningTo(runVector2);
    return;
  }
  const float speed = body ? body->speed : 0.0f;
  const float units = speedUnit != 0 ? std::trunc(speed / speedUnit) : 0.0f;
  // Speed 120 with unit 10 gives 60 - 12 = 48. The clamp comes before the cast because converting
  // an out-of-range float to int is undefined.
  runAwayPoint = 60 - (std::isfinite(units) ? static_cast<int>(std::fmax(-1e6f, std::fmin(1e6f, units))) : 0);
  if (runAwayPoint > 0) (void)rand_.Next(0, runAwayPoint);  // drawn as the bot does; nothing reads it
  if (body) body->TurningTo(runVector);
}
