#pragma once
// The reply of a purchase, and of joining an event.
#include <cstdint>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct GoodPurchaseResult {
  std::int64_t Cash = 0;
  std::int64_t NeededCash = 0;
  KELVRA_JSON_FIELDS(Cash, NeededCash)
};

}  // namespace KelvraSDK
