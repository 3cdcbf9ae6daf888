#pragma once
// The board page the leaderboard screen reads.
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/MergedLeaderBoardRank.h"

namespace KelvraSDK {

struct MergedLeaderBoardItemModel {
  int MyRank = 0;
  int MyPoint = 0;
  std::vector<MergedLeaderBoardRank> LeaderBoardPoints;
  KELVRA_JSON_FIELDS(MyRank, MyPoint, LeaderBoardPoints)
};

}  // namespace KelvraSDK
