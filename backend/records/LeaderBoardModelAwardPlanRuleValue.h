/*
 * Carries one award value; ValueQuery stays text and is not evaluated here.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct LeaderBoardModelAwardPlanRuleValue {
  int Id = 0;
  int SourceId = 0;
  std::string ValueQuery;
  KELVRA_JSON_FIELDS(Id, SourceId, ValueQuery)
};

}  // namespace KelvraSDK
