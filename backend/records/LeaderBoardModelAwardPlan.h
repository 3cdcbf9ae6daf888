/*
 * Groups award rules under one titled plan; the rules are held by value, so copying a plan copies
 * them.
 */
#pragma once
#include <string>
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/LeaderBoardModelAwardPlanRule.h"

namespace KelvraSDK {

struct LeaderBoardModelAwardPlan {
  int Id = 0;
  std::string Title;
  std::vector<LeaderBoardModelAwardPlanRule> Rules;
  KELVRA_JSON_FIELDS(Id, Title, Rules)
};

}  // namespace KelvraSDK
