/*
 * Ends the result page from Escape or a direct call to Leave, which fixes the final place, leaves
 * the room, disconnects and reloads the active scene.
 */
#include "online/result/backResult.h"

#include <exception>

#include "online/result/ResultPageManager.h"
#include "online/room/ServerHandler.h"
#include "platform/engine/Input.h"
#include "platform/engine/Route.h"
#include "platform/net/RealtimeClient.h"

using namespace eng;

void backResult::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) Leave();
}

void backResult::Leave() {
  Route::Tap("result back");
  // Settled before leaving, because the place is worked out from the room's player lists.
  if (ResultPageManager* page = ResultPageManager::instance.get()) page->settleRank();
  // Leaving may fail (the room is already gone): the disconnect and the reload go on.
  try {
    if (ServerHandler* room = ServerHandler::instance.get()) room->leaveRoom();
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Result page: leaving the room failed: ") + e.what());
  }
  RealtimeClient::Default().Disconnect();
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}
