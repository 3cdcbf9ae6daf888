#pragma once
// The visible part of a push message.
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct NotificationModel {
  int NotificationId = 0;
  std::string Body;
  std::string Title;
  KELVRA_JSON_FIELDS(NotificationId, Body, Title)
};

}  // namespace KelvraSDK
