#pragma once
// The reply of buying a good: the cash left on both sides and the parameters it changed.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/GoodType.h"
#include "backend/records/ParameterResponseClass.h"

namespace KelvraSDK {

struct GoodBuyResult {
  ::GoodType GoodType = ::GoodType::Free;
  std::int64_t sourceCash = -1;
  std::int64_t destinationCash = -1;
  std::string goodKey;
  std::vector<ParameterResponseClass> data;
  KELVRA_JSON_FIELDS(GoodType, sourceCash, destinationCash, goodKey, data)
};

}  // namespace KelvraSDK
