#pragma once
// The game-services stand-in's command-line switch (--game-services=MODE), so that the
// sign-in can be played headless: "ok" (an account with an e-mail signs in), "fail" (the user
// cancels), "noemail" (an account that gives no e-mail), "nonetwork" (the provider cannot be
// reached). Without the switch the device has no game-services account.
#include <string_view>

#include "platform/services/GameServices.h"

namespace eng {

class GameServicesSwitch {
 public:
  static constexpr std::string_view kModes[] = {"ok", "fail", "noemail", "nonetwork"};
  // False (and nothing changed) for an unknown mode.
  static bool Apply(GameServices& services, std::string_view mode);
};

}  // namespace eng
