/*
 * Pairs the caller's own rank and points with a list of user rows.
 */
#pragma once
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/LeaderBoardUserRank.h"

namespace KelvraSDK {

struct LeaderBoardItemUserModel {
  int MyRank = 0;
  int MyPoint = 0;
  std::vector<LeaderBoardUserRank> LeaderBoard;
  KELVRA_JSON_FIELDS(MyRank, MyPoint, LeaderBoard)
};

}  // namespace KelvraSDK
