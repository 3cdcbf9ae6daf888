/*
 * Branches on the room's multiplayer flag: a solo run pays here, while the other kind only has its
 * count checked and gets the dialog at zero or below.
 */
#include "shell/ChargeController.h"

#include "online/room/ServerHandler.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "platform/engine/Route.h"
#include "shell/PrefsManager.h"

using namespace eng;

void ChargeController::Start() {
  // The flag is static and outlives the scene, so it is cleared before the early returns below.
  ZEP_MenuHandlerGameplay::dontStop = false;
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return;
  if (!room->multiplayer) {
    PrefsManager::setLeftgames(PrefsManager::leftgames() - 1);
    return;
  }
  if (PrefsManager::leftgames() <= 0) {
    Debug::Log("AD");
    if (runPanel) runPanel->SetActive(false);
    if (chargerDialog) {
      chargerDialog->SetActive(true);
      Route::Panel(chargerDialog->name());
    }
  }
}

void ChargeController::backBtn() {
  clickVoice();
  Engine::current().LoadScene(kMainMenuScene);
}

void ChargeController::clickVoice() {
  if (clickSounds) clickSounds->Play();
}
