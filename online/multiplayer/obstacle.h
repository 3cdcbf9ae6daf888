#pragma once
// Wreck rows the room plugin asks every client to lay.
#include <vector>

#include "platform/data/Json.h"

namespace Assets::Scripts::multiplayer {

struct obstacle {
  float time = 0;  // the client takes no timing from it
  int rang = 0;    // number of chunks to place
  std::vector<int> prefabIndex;
  float distance = 0;

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& r);
};

}  // namespace Assets::Scripts::multiplayer

