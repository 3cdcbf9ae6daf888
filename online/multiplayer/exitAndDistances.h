#pragma once
// Event 11: a player is out of the race, with the new roster and the distances the plugin
// knows.
#include <optional>
#include <string>
#include <vector>

#include "online/multiplayer/exitPleyerData.h"
#include "platform/data/Json.h"

namespace Assets::Scripts::multiplayer {

struct exitAndDistances {
  std::optional<exitPleyerData> playerData;
  std::vector<std::string> IDs;
  std::vector<int> distances;  // whole km, same order as IDs
  bool blowUP = false;         // show the wreck effect on the leaving car
  std::vector<int> deployedPlayer;  // spawn positions taken in the room

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& r);
};

}  // namespace Assets::Scripts::multiplayer
