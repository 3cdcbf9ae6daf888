#pragma once
// The event codes the game client and the room plugin "EndlessMode" exchange. The room
// controller reads them as ServerHandler::action; the room server uses them as they stand.
// Codes 26 to 29 mean different things in each direction (see the plugin's handlers).
#include <cstdint>

namespace Assets::Scripts::multiplayer {

enum class action : std::uint8_t {
  createObstacle = 1,
  passObstacle = 2,
  deleteCollider = 3,
  sayDeletCollider = 4,
  deleteObject = 5,
  carDamaged = 6,
  syncDamage = 7,
  addPlayerPropertis = 8,
  sortPlayers = 9,
  resetPlayersClass = 10,
  ExitedPlayer = 11,
  playerWrecked = 12,
  createGame = 13,
  sendRoomTimer = 14,
  getRoomTimer = 15,
  createOrWait = 16,
  joinCommand = 17,
  obestacles = 18,
  gameOver = 19,
  lastPlayerChanged = 20,
  // 21 is not defined; 22 has no enumerator (changeLastPlayer below).
  changeWavedPlayer = 23,
  createPoint = 24,
  refreshResult = 25,
  getIDSDIS = 26,
  rank = 27,
  positionStart = 28,
  speed = 29,
  startByBot = 30,
};

// The new last player of the standings, raised by the client whose chasing wave runs.
inline constexpr std::uint8_t changeLastPlayer = 22;

constexpr std::uint8_t code(action a) { return static_cast<std::uint8_t>(a); }

}  // namespace Assets::Scripts::multiplayer
