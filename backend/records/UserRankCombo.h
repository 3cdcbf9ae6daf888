/*
 * Plain record that ties a combo value to start and end.
 */
#pragma once
#include "backend/data/JsonMapper.h"

struct UserRankCombo {
  int start = 0;
  int end = 0;
  float combo = 0;
  KELVRA_JSON_FIELDS(start, end, combo)
};
