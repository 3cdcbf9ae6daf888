/*
 * Maps a mode word to the account and failure flags that Authenticate reads; it raises flags but
 * does not lower them, so it expects a service still at its defaults.
 */
#include "platform/services/GameServicesSwitch.h"

namespace eng {

bool GameServicesSwitch::Apply(GameServices& services, std::string_view mode) {
  const GameServices::Account player{"local-player-1", "player1@example.com", "Player One"};
  if (mode == "ok") {
    services.account = player;
  } else if (mode == "fail") {
    services.account = player;
    services.signInFails = true;
  } else if (mode == "noemail") {
    services.account = {player.id, "", player.displayName};
  } else if (mode == "nonetwork") {
    services.account = player;
    services.noNetwork = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace eng
