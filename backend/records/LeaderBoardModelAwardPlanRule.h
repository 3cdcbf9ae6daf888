/*
 * Carries one award rule with its values. MatchQuery is kept as text and not evaluated here, nor
 * is Priority used to sort.
 */
#pragma once
#include <string>
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/LeaderBoardModelAwardPlanRuleValue.h"

namespace KelvraSDK {

struct LeaderBoardModelAwardPlanRule {
  int Id = 0;
  std::string MatchQuery;
  std::vector<LeaderBoardModelAwardPlanRuleValue> Values;
  int Priority = 0;
  KELVRA_JSON_FIELDS(Id, MatchQuery, Values, Priority)
};

}  // namespace KelvraSDK
