#include "shell/ChargeController.h"

#include "online/room/ServerHandler.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "shell/PrefsManager.h"

void ChargeController::Start() {
  ZEP_MenuHandlerGameplay::dontStop = false;
  ServerHandler* room = ServerHandler::instance.get();
  if (room && !room->multiplayer) PrefsManager::setLeftgames(PrefsManager::leftgames() - 1);
}
