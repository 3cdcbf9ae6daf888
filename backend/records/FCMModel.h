#pragma once
// A push message the kit sends to another user.
#include <optional>

#include "backend/data/JsonMapper.h"
#include "backend/records/NotificationModel.h"

namespace KelvraSDK {

template <class T>
struct FCMModel {
  std::optional<NotificationModel> notification;
  std::optional<T> data;
  KELVRA_JSON_FIELDS(notification, data)
};

}  // namespace KelvraSDK
