/*
 * Carries a leaderboard's id and texts only, without dates, rows or awards.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct LeaderBoardModel {
  int Id = 0;
  std::string Description;
  std::string Title;
  KELVRA_JSON_FIELDS(Id, Description, Title)
};

}  // namespace KelvraSDK
