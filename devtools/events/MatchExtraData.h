#pragma once
// The extra settings of a match, sent as JSON inside the match's Description.
#include <optional>
#include <string>
#include <vector>

#include "backend/data/JsonMapper.h"

namespace devtools {

struct MatchExtraData {
  std::string stadiumNameLocalizationKey;
  std::string stadiumLand;  // names the stadium banner
  bool isFullBannner = false;
  std::optional<std::vector<std::string>> C0Ids;
  bool UseC2 = false;
  bool isDrawMode = false;
  bool isRematch = false;
  KELVRA_JSON_FIELDS(stadiumNameLocalizationKey, stadiumLand, isFullBannner, C0Ids, UseC2, isDrawMode, isRematch)
};

}  // namespace devtools
