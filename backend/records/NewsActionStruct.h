/*
 * Carries a type and an action as uninterpreted text.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

struct NewsActionStruct {
  std::string type;
  std::string action;
  KELVRA_JSON_FIELDS(type, action)
};
