/*
 * Pairs a float colour with a byte colour and converts implicitly both ways. Float arithmetic is
 * left unclamped, so sums and scaled colours may leave 0..1 until the conversion to Color32 clamps
 * them. Color32 is declared ahead because Color's converting constructor names it, and that
 * constructor's body comes last because it needs the complete type.
 */
#pragma once
// Colours: float channels in 0..1 (Color) and bytes (Color32).
#include <cstdint>

#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

namespace eng {

struct Color32;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  Color(const Color32& c);  // NOLINT: converts implicitly, as the engine does

  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // Alpha takes part as well: white minus black is (1, 1, 1, 0), fully transparent.
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  bool operator==(const Color& o) const {
    Color d = *this - o;
    // Compares the squared distance, so a difference of up to about 0.00001 in one channel counts
    // as equal, while one byte step (1/255) does not. A colour holding NaN is unequal even to
    // itself.
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 9.99999944e-11f;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }
  // Any index other than 0, 1 or 2 reads alpha; there is no range check.
  float operator[](int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }

  static Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  // t outside 0..1 extrapolates: black to white at t = 2 gives channels of 2.
  static Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
  static Color HSVToRGB(float h, float s, float v);

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};
inline Color operator*(float s, const Color& c) { return c * s; }

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  Color32(const Color& c)  // NOLINT
      : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}
  // Exact byte comparison, with no tolerance as in Color.
  bool operator==(const Color32&) const = default;
  static Color32 Lerp(const Color32& x, const Color32& y, float t);

 private:
  static std::uint8_t toByte(float v) {
    // Clamping comes before the cast, so 1.5 becomes 255 and does not overflow the byte. 0.5
    // scales to 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(v) * 255.0f));
  }
};

// Dividing by 255 matches the factor in toByte, so bytes survive a round trip through Color.
inline Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace eng
