/*
 * Carries a list of detailed leaderboards with one optional point count, where none differs from
 * 0.
 */
#pragma once
#include <optional>
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/LeaderBoardModelDetailed.h"

namespace KelvraSDK {

struct LeaderBoardModelsDetailed {
  std::optional<int> UserPoint;
  std::vector<LeaderBoardModelDetailed> LeaderBoards;
  KELVRA_JSON_FIELDS(UserPoint, LeaderBoards)
};

}  // namespace KelvraSDK
