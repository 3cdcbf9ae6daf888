/*
 * Pairs the caller's own rank and points with a list of club rows.
 */
#pragma once
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/LeaderBoardClubRank.h"

namespace KelvraSDK {

struct LeaderBoardItemClubModel {
  int MyRank = 0;
  int MyPoint = 0;
  std::vector<LeaderBoardClubRank> LeaderBoard;
  KELVRA_JSON_FIELDS(MyRank, MyPoint, LeaderBoard)
};

}  // namespace KelvraSDK
