#pragma once
// The reply to a posted score.
#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct PostScroreModel {
  int MyRank = 0;
  int MyPoint = 0;
  KELVRA_JSON_FIELDS(MyRank, MyPoint)
};

}  // namespace KelvraSDK
