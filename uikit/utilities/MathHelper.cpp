/*
 * Converts and combines colours, times, plane geometry, curve values and screen distances. Results
 * are returned by value, except that RotateInOtherSpace turns its target. Several functions divide
 * by a value taken from their arguments without testing it, so callers must rule out empty lists,
 * empty ranges and parallel lines.
 */
#include "uikit/utilities/MathHelper.h"

#include <cmath>
#include <limits>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Texture.h"
#include "uikit/utilities/NumberText.h"

using eng::Color;
using eng::Vector2;
using eng::Vector3;

// Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; higher bits are ignored
// and alpha is 1. 0xFF0000 gives (1, 0, 0, 1).
Color MathHelper::IntToColor(int value) {
  return {((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f, 1.0f};
}

// Alpha is dropped. Channels are expected in 0 to 1, since a larger one would carry into its
// neighbour.
int MathHelper::ColorToInt(const Color& color) {
  int r = eng::Mathf::RoundToInt(color.r * 255.0f);
  int g = eng::Mathf::RoundToInt(color.g * 255.0f);
  int b = eng::Mathf::RoundToInt(color.b * 255.0f);
  return r * 65536 + g * 256 + b;
}

Color MathHelper::GetAvgColor(const eng::Texture2D* img, const std::vector<Color>& colors) {
  const std::vector<eng::Color32>* pixels = img ? &img->GetPixels32() : nullptr;
  // Without a texture the colours alone decide.
  if (!pixels || pixels->empty()) return colors.empty() ? Color(0, 0, 0, 0) : GetColorsAvg(colors);
  // Wide sums are needed: a white 4096 by 4096 texture adds up to 4278190080 per channel, past a
  // signed 32-bit integer.
  long long r = 0, g = 0, b = 0;
  for (const eng::Color32& p : *pixels) {
    r += p.r;
    g += p.g;
    b += p.b;
  }
  const long long n = static_cast<long long>(pixels->size());
  Color mean = eng::Color32(static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                            static_cast<std::uint8_t>(b / n), 0);
  if (colors.empty()) return mean;
  // The texture and the list weigh half each, however many pixels or colours they hold.
  return (mean + GetColorsAvg(colors)) * 0.5f;
}

Color MathHelper::GetColorsAvg(const std::vector<Color>& colors) {
  float r = 0, g = 0, b = 0;
  for (const Color& c : colors) {
    r += c.r;
    g += c.g;
    b += c.b;
  }
  // An empty list would divide zero by zero and give NaN; GetAvgColor tests for that before
  // calling.
  const float n = static_cast<float>(colors.size());
  return {r / n, g / n, b / n, 0.0f};
}

// Nothing is clamped: 15 from 0..10 to 0..100 gives 150. OldMin and OldMax must differ.
float MathHelper::ToNewRange(float OldValue, float OldMin, float OldMax, float NewMin, float NewMax) {
  return (OldValue - OldMin) * (NewMax - NewMin) / (OldMax - OldMin) + NewMin;
}

// Fractions are cut off: 75.9 gives "01:15". Minutes are not wrapped into hours, so 3600 gives
// "60:00".
std::string MathHelper::FormattedTime(float seconds) {
  const int whole = static_cast<int>(seconds);
  std::string text;
  if (whole < 600) text.push_back('0');
  text.append(std::to_string(whole / 60));
  text.push_back(':');
  const float s = std::floor(std::fmod(seconds, 60.0f));
  if (s < 10) text.push_back('0');
  text.append(uikit::ShortestText(static_cast<double>(s)));
  return text;
}

float MathHelper::AngleDir(const Vector3& fwd, const Vector3& targetDir, const Vector3& up) {
  // The sign tells the side: with fwd +z and up +y, a target towards +x gives 1 and one towards -x
  // gives -1. Straight ahead or behind gives 0.
  const float dir = Vector3::Dot(Vector3::Cross(fwd, targetDir), up);
  if (dir > 0) return 1.0f;
  if (dir < 0) return -1.0f;
  return 0.0f;
}

float MathHelper::AngleXZ(const Vector3& from, const Vector3& to) {
  // The angle is that of the vector from `to` towards `from`, measured from +x towards +z, in
  // degrees from -180 to 180.
  return std::atan2(from.z - to.z, from.x - to.x) * 180.0f / 3.1415927f;
}

float MathHelper::PerpProductXZ(const Vector3& a, const Vector3& b) { return a.x * b.z - a.z * b.x; }

float MathHelper::PerpProduct(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

float MathHelper::PerpProduct(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

Vector3 MathHelper::IntersectionPointXZ(const Vector3& v1Pos, const Vector3& v1Dir, const Vector3& v2Pos,
                                        const Vector3& v2Dir) {
  // k is the distance along the first line in units of v1Dir. From (0, 0) along (1, 0), against
  // (3, -2) along (0, 1), k is 3 and the point is (3, 0, 0). It may be negative, as these are full
  // lines, and parallel directions make the divisor zero.
  const float k = ((v2Pos.x - v1Pos.x) * v2Dir.z - (v2Pos.z - v1Pos.z) * v2Dir.x) /
                  (v1Dir.x * v2Dir.z - v1Dir.z * v2Dir.x);
  return {v1Pos.x + k * v1Dir.x, 0.0f, v1Pos.z + k * v1Dir.z};
}

// t is not clamped: from 10 to 20, 1.5 gives 25.
float MathHelper::LerpOverThanRange(float a, float b, float t) { return (1 - t) * a + t * b; }

// Halves the time range 0 to 1, which relies on the scaled curve rising. For a straight curve from
// 0 to 1 and a target of 0.25 it tries 0.5, then 0.25. When the iterations run out it returns NaN,
// which callers must test for with isnan.
float MathHelper::CurveBinarySearchForTime(const eng::AnimationCurve& curve, float expectedValue, int iterationCount,
                                           float maxDistanceFromExpectedValue, float CurveMultipler) {
  const float tol = std::fabs(maxDistanceFromExpectedValue);
  float lo = 0, hi = 1;
  float v = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < iterationCount; ++i) {
    const float mid = (lo + hi) / 2;
    v = curve.Evaluate(mid) * CurveMultipler;
    if (expectedValue - tol <= v && v <= expectedValue + tol) return mid;
    if (v > expectedValue)
      hi = mid;
    else if (v < expectedValue)
      lo = mid;
  }
  eng::Debug::LogError("Can not find Value closect is: " + uikit::ShortestText(static_cast<double>(v)));
  return std::numeric_limits<float>::quiet_NaN();
}

float MathHelper::MaxValue(const std::vector<float>& values) {
  if (values.empty()) return 0.0f;
  float best = values[0];
  for (float v : values)
    if (std::fabs(v) > std::fabs(best)) best = v;
  return best;
}

void MathHelper::RotateInOtherSpace(eng::Transform* target, float x, float y, float z, const eng::Transform* space) {
  if (!target || !space) return;
  const Vector3 f = space->TransformDirection(Vector3::forward());
  const Vector3 r = space->TransformDirection(Vector3::right());
  const Vector3 u = space->TransformDirection(Vector3::up());
  // The rightmost factor acts first, so the turn about the space's up axis comes before right,
  // then forward. The axes are read beforehand, so target and space may be the same object.
  target->setRotation(eng::Quaternion::AngleAxis(z, f) * eng::Quaternion::AngleAxis(x, r) *
                      eng::Quaternion::AngleAxis(y, u) * target->rotation());
}

Vector3 MathHelper::AbsVector(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 MathHelper::ClampBound(const eng::Bounds& range, const Vector3& point) {
  const Vector3 mn = range.min(), mx = range.max();
  return {eng::Mathf::Clamp(point.x, mn.x, mx.x), eng::Mathf::Clamp(point.y, mn.y, mx.y),
          eng::Mathf::Clamp(point.z, mn.z, mx.z)};
}

float MathHelper::Centimeter2Pixel(float Centimeter) { return GetDPI() * Centimeter / 2.54f; }

// A screen that reports 0 is taken as 280 dpi, which also keeps Pixel2Centimeter from dividing by
// zero.
float MathHelper::GetDPI() { return eng::Screen::dpi == 0 ? 280.0f : eng::Screen::dpi; }

float MathHelper::Pixel2Centimeter(float pixel) { return pixel * 2.54f / GetDPI(); }
