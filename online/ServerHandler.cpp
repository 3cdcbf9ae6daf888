#include "online/ServerHandler.h"

#include "shell/MainMenuController.h"

using namespace eng;

Ref<ServerHandler> ServerHandler::instance;

void ServerHandler::Awake() {
  Time::setTimeScale(1);
  multiplayer = MainMenuController::isOnline;
  gameData = matchData{};
  instance = this;
  timerQuantity = timerDefult;
}

void ServerHandler::Start() {
  if (!multiplayer) {
    if (carShadow) carShadow->SetActive(true);
    if (line) line->SetActive(false);
    if (Online_Panel) Online_Panel->SetActive(false);
    return;
  }
  // Online: the lobby, matchmaking and the room come with the realtime service; until it
  // connects the run waits for the room (no car, no level).
}

void ServerHandler::OnDestroy() {
  inRoom_ = false;
  if (instance.get() == this) instance.reset();
}

void ServerHandler::raiseToServer(std::uint8_t, const std::any&, bool, const void*) {
  if (!inRoom_) return;
}
