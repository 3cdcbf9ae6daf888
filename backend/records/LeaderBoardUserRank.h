/*
 * Carries one user's row of a leaderboard; UserId is text, not a number.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct LeaderBoardUserRank {
  int RN = 0;  // the row's rank
  std::string UserId;
  int Point = 0;
  std::string Nickname;
  std::string Avatar;
  KELVRA_JSON_FIELDS(RN, UserId, Point, Nickname, Avatar)
};

}  // namespace KelvraSDK
