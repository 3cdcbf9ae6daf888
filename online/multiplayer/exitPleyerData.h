#pragma once
// Who left a race, and the roster after the exit (inside event 11).
#include <string>
#include <vector>

#include "online/multiplayer/player.h"
#include "platform/data/Json.h"

namespace Assets::Scripts::multiplayer {

struct exitPleyerData {
  std::vector<player> players;  // the roster after the exit
  std::string name;
  std::string id;    // user id, decimal
  int type = 0;      // LossKind of the exit
  int distance = 0;  // km
  std::string avatar;

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& r);
};

}  // namespace Assets::Scripts::multiplayer
