/*
 * Holds a good's texts, its discount with two bounds, and its cost as plain JSON fields, with no
 * check on them here.
 */
#pragma once
// A good as the event records carry it.
#include <cstdint>
#include <string>

#include "backend/data/JsonMapper.h"
#include "backend/records/GoodType.h"

struct GoodClass {
  std::string Title;
  std::string Description;
  std::string Key;
  int Discount = 0;
  std::int64_t DiscountFrom = 0;
  std::int64_t DiscountTo = 0;
  std::string ThumbImage;
  int CashSourceId = 0;
  int Cash = 0;
  int DestinationSourceId = 0;
  int DestinationCount = 0;
  // Starts as Free, which is 1; the enum has no member for 0.
  GoodType TypeId = GoodType::Free;
  std::string SKUProductId;
  KELVRA_JSON_FIELDS(Title, Description, Key, Discount, DiscountFrom, DiscountTo, ThumbImage,
                     CashSourceId, Cash, DestinationSourceId, DestinationCount, TypeId,
                     SKUProductId)
};
