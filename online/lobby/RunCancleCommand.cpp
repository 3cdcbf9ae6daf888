/*
 * Shows the wait indicator, then asks the room controller, if present, to join.
 */
#include "online/lobby/RunCancleCommand.h"

#include "online/room/ServerHandler.h"

using namespace eng;

void RunCancleCommand::click() {
  if (timer) timer->SetActive(true);
  if (ServerHandler* room = ServerHandler::instance.get()) room->joinRoom();
}
