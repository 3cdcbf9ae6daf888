/*
 * Converts hue, saturation and value to RGB by sixths of the colour circle, and blends byte
 * colours channel by channel.
 */
#include "platform/math/Color.h"

#include <cmath>

namespace eng {

Color Color::HSVToRGB(float h, float s, float v) {
  h = Mathf::Repeat(h, 1.0f) * 6.0f;
  // Repeat can return exactly 1, making h 6; the remainder brings that back to sector 0, red.
  int i = static_cast<int>(std::floor(h)) % 6;
  float f = h - std::floor(h);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) {
  t = Mathf::Clamp01(t);
  auto ch = [t](std::uint8_t a, std::uint8_t b) {
    // The cast drops the fraction: 0 to 255 at t = 0.5 gives 127.
    return static_cast<std::uint8_t>(a + (b - a) * t);
  };
  return {ch(x.r, y.r), ch(x.g, y.g), ch(x.b, y.b), ch(x.a, y.a)};
}

}  // namespace eng
