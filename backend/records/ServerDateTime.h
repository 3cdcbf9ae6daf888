#pragma once
// The reply of the server clock.
#include <optional>

#include "backend/data/JsonMapper.h"
#include "backend/records/CurrentDateClass.h"

struct ServerDateTime {
  std::optional<CurrentDateClass> CurrentDate;
  KELVRA_JSON_FIELDS(CurrentDate)
};
