#pragma once
// Leaderboard ids of the four sibling products.
#include "backend/data/JsonMapper.h"

struct MergedUserLeaderBoardId {
  int Id1 = 0;
  int Id2 = 0;
  int Id3 = 0;
  int Id4 = 0;
  KELVRA_JSON_FIELDS(Id1, Id2, Id3, Id4)
};
