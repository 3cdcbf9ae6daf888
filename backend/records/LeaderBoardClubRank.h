/*
 * Carries one club's row of a leaderboard, with the club's id as an int.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct LeaderBoardClubRank {
  int RN = 0;
  int ClubId = 0;
  int Point = 0;
  std::string Title;
  std::string ThumbImage;
  KELVRA_JSON_FIELDS(RN, ClubId, Point, Title, ThumbImage)
};

}  // namespace KelvraSDK
