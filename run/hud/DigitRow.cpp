/*
 * Draws a number as a row of digit images and turns floating-point readings into ints fit for one.
 * The converters test the range first because casting NaN or an out-of-range value to int is
 * undefined in C++.
 */
#include "run/hud/DigitRow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "platform/ui/canvas/Image.h"

using namespace eng;

namespace hud {

namespace {

void SetDigit(GameObject* place, const std::vector<std::shared_ptr<Sprite>>& sprites, int digit) {
  if (!place || digit < 0 || digit >= static_cast<int>(sprites.size())) return;
  if (auto* img = place->GetComponent<Image>()) img->setSprite(sprites[static_cast<size_t>(digit)]);
}

}  // namespace

void DrawDigitRow(long long value, int largest, int rowPlaces, const std::vector<Ref<GameObject>>& places,
                  const std::vector<std::shared_ptr<Sprite>>& sprites) {
  // The inner max keeps the bounds in order, which std::clamp requires; a negative limit therefore
  // draws 0.
  const long long v = std::clamp<long long>(value, 0, std::max(largest, 0));
  const std::string text = std::to_string(v);
  const int len = static_cast<int>(text.size());
  const int count = static_cast<int>(places.size());
  for (int i = 0; i < len; ++i) {
    // The value 42 in 5 places puts its digits at 3 and 4. With too few places the leading digits
    // fall off: 1234 in 3 places shows 234.
    const int at = rowPlaces - len + i;
    if (at < 0 || at >= count || !places[static_cast<size_t>(at)]) continue;
    GameObject* place = places[static_cast<size_t>(at)].get();
    place->SetActive(true);
    SetDigit(place, sprites, text[static_cast<size_t>(i)] - '0');
  }
  if (len < count && rowPlaces - len > 0)
    for (int at = 0; at < rowPlaces - len && at < count; ++at)
      if (places[static_cast<size_t>(at)]) SetDigit(places[static_cast<size_t>(at)].get(), sprites, 0);
}

int PointsForRow(float points) {
  if (std::isnan(points)) return 0;
  // INT_MAX rounds up to 2147483648 as a float, so >= catches every value the cast cannot hold.
  if (points >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (points <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(points);
}

int TruncToInt(double v) {
  // Infinity gives 0 here, whereas PointsForRow saturates it.
  if (!std::isfinite(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace hud
