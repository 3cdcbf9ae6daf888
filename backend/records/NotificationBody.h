/*
 * Carries one notification; JsonValue is held as text, not parsed here.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct NotificationBody {
  int Id = 0;
  std::string Body;
  int TypeId = 0;
  std::string JsonValue;
  KELVRA_JSON_FIELDS(Id, Body, TypeId, JsonValue)
};

}  // namespace KelvraSDK
