#pragma once
// The loser report of an online race: one player's game over, and the report around it with
// every roster player's distance.
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace Assets::Scripts::multiplayer {

struct gameOver {
  std::string playerName;
  int playerId = 0;
  int type = 0;      // LossKind 1, 2 or 3
  int distance = 0;  // whole km
  std::string avatar;

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& r);
};

struct gameoverAndDis {
  std::optional<gameOver> gm;  // null in the reply to a distance request
  std::vector<std::string> iDs;
  std::vector<int> distances;
  bool blowUP = false;

  // The loser's record, with blowUP following its LossKind (the car blew up when wrecked or
  // caught by the wave).
  void SetLoser(gameOver loser);

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& r);
};

}  // namespace Assets::Scripts::multiplayer

