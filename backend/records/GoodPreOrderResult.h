/*
 * Carries a pre-order's id, url and transaction id as one JSON record.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct GoodPreOrderResult {
  int preOrderId = 0;
  std::string url;
  std::string transactionId;
  KELVRA_JSON_FIELDS(preOrderId, url, transactionId)
};

}  // namespace KelvraSDK
