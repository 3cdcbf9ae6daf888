/*
 * Carries a title, a body and an icon number as JSON.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

struct MessageStruct {
  std::string title;
  std::string body;
  int icon = 0;
  KELVRA_JSON_FIELDS(title, body, icon)
};
