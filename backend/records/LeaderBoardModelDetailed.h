/*
 * Describes one leaderboard with its dates, cycle and award plan.
 */
#pragma once
#include <optional>
#include <string>

#include "backend/data/JsonMapper.h"
#include "backend/records/LeaderBoardModelAwardPlan.h"

namespace KelvraSDK {

struct LeaderBoardModelDetailed {
  int Id = 0;
  std::string Description;
  std::string Title;
  double StartDate = 0;
  double EndDate = 0;
  // Optional, so that having no plan stays distinct from a plan whose Rules are empty.
  std::optional<LeaderBoardModelAwardPlan> AwardPlan;
  int CycleNumber = 0;
  KELVRA_JSON_FIELDS(Id, Description, Title, StartDate, EndDate, AwardPlan, CycleNumber)
};

}  // namespace KelvraSDK
