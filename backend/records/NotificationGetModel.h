#pragma once
// The reply of the message list.
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/NotificationBody.h"

namespace KelvraSDK {

struct NotificationGetModel {
  int lastNotificationId = 0;
  std::vector<NotificationBody> notifications;
  KELVRA_JSON_FIELDS(lastNotificationId, notifications)
};

}  // namespace KelvraSDK
