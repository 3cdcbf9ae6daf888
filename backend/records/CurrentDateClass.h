#pragma once
// The server's date: Unix seconds, and the same instant written in the Gregorian (month first)
// and the Persian calendar.
#include <cstdint>
#include <string>

#include "backend/data/JsonMapper.h"

struct CurrentDateClass {
  std::int64_t UnixTimestamp = 0;
  std::string Grigorian;
  std::string Persian;
  KELVRA_JSON_FIELDS(UnixTimestamp, Grigorian, Persian)
};
