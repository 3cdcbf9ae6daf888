/*
 * Carries one good and its price as JSON. FinalCash is a stored field, not computed here from Cash
 * and Discount.
 */
#pragma once
#include <cstdint>
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct Good {
  std::string Key;
  std::string Title;
  std::string ThumbImage;
  std::int64_t Cash = 0;
  int Discount = 0;
  int FinalCash = 0;
  std::string CashUnit;
  KELVRA_JSON_FIELDS(Key, Title, ThumbImage, Cash, Discount, FinalCash, CashUnit)
};

}  // namespace KelvraSDK
