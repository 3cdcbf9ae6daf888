#pragma once
// Short texts for counts ("12.3 K", "1.2 M") and prices with thousands groups ("1,234,567").
#include <optional>
#include <string>

class NumberFormatter {
 public:
  // Up to 9999 as it is; from 10000 in thousands and from a million in millions, one decimal
  // (halves to the even digit), no trailing ".0".
  static std::string getHumanReadableInt(int num);
  static std::string getHumanReadableInt(std::optional<int> num) { return getHumanReadableInt(num.value_or(0)); }
  // Thousands groups separated by ","; negative prices are not grouped.
  static std::string BeautifullPrice(int price);
  static std::string BeautifullPrice(std::optional<int> price) { return BeautifullPrice(price.value_or(0)); }
};
