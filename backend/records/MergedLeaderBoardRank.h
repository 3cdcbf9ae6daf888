/*
 * Carries one user's row together with its LeaderBoardId and Project, so each row names its own
 * board.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct MergedLeaderBoardRank {
  int Rank = 0;
  std::string UserId;
  int Point = 0;
  std::string Nickname;
  std::string Avatar;
  int LeaderBoardId = 0;
  std::string Project;
  KELVRA_JSON_FIELDS(Rank, UserId, Point, Nickname, Avatar, LeaderBoardId, Project)
};

}  // namespace KelvraSDK
