#pragma once
// Read from a club event's description text.
#include <string>

#include "backend/data/JsonMapper.h"

struct ClubExtraData {
  int puckId = -1;
  std::string lColor;
  std::string hColor;
  KELVRA_JSON_FIELDS(puckId, lColor, hColor)
};
