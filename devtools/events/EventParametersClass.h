#pragma once
// A leaderboard parameter of an event or club, with the leaderboards that rank it.
#include <string>
#include <vector>

#include "backend/data/JsonMapper.h"

namespace devtools {

struct EventLeaderboardClass {
  std::string Title;
  std::string Description;
  int Id = 0;
  KELVRA_JSON_FIELDS(Title, Description, Id)
};

struct EventParametersClass {
  std::vector<EventLeaderboardClass> LeaderBoards;
  std::string Title;
  std::string Key;
  std::string Tag;
  KELVRA_JSON_FIELDS(LeaderBoards, Title, Key, Tag)
};

}  // namespace devtools
