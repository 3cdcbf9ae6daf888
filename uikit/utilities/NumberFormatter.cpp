/*
 * Turns integers into display text: counts are scaled and rounded to one decimal, prices are split
 * into groups of three digits from the right.
 */
#include "uikit/utilities/NumberFormatter.h"

#include <cmath>
#include <cstdlib>

#include "uikit/utilities/NumberText.h"

namespace {

// One decimal: times ten, to the nearest integer with halves to the even one, divided by ten.
std::string OneDecimal(double value) {
  return uikit::ShortestText(std::nearbyint(value * 10.0) / 10.0);
}

}  // namespace

std::string NumberFormatter::getHumanReadableInt(int num) {
  // Widened first, because the magnitude of the smallest int does not fit in an int.
  const long long n = num;
  const long long mag = std::llabs(n);
  if (mag <= 9999) return std::to_string(n);
  // The unit is chosen before rounding, so 999999 gives "1000 K".
  if (mag <= 999999) return OneDecimal(static_cast<double>(n) / 1000.0) + " K";
  return OneDecimal(static_cast<double>(n) / 1000000.0) + " M";
}

std::string NumberFormatter::BeautifullPrice(int price) {
  std::string groups;
  long long p = price;
  while (p >= 1000) {
    const std::string g = std::to_string(p % 1000);
    std::string group(1, ',');
    // Padding keeps inner groups three digits wide: 1005 leaves "5", which becomes ",005" and then
    // "1,005".
    group.append(3 - g.size(), '0');
    group.append(g);
    group.append(groups);
    groups = std::move(group);
    p /= 1000;
  }
  return std::to_string(p) + groups;
}
