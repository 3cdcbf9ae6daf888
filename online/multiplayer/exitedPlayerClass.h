#pragma once
// A player that left the race, as the client keeps it (never sent).
#include <string>

namespace Assets::Scripts::multiplayer {

struct exitedPlayerClass {
  std::string id;    // user id, decimal
  std::string name;  // nickname
};

}  // namespace Assets::Scripts::multiplayer
