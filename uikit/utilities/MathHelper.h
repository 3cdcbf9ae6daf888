#pragma once
// Colour, angle, line, curve and screen-size arithmetic shared by the UI and the game.
#include <string>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace eng {
class Texture2D;
class Transform;
}  // namespace eng

class MathHelper {
 public:
  // 0xRRGGBB to a colour with alpha 1.
  static eng::Color IntToColor(int value);
  // Channels rounded to bytes and packed as 0xRRGGBB; alpha is ignored.
  static int ColorToInt(const eng::Color& color);
  // The mean of the texture's pixels, averaged half and half with `colors` when there are any.
  // Alpha comes out 0.
  static eng::Color GetAvgColor(const eng::Texture2D* img, const std::vector<eng::Color>& colors);
  static eng::Color GetColorsAvg(const std::vector<eng::Color>& colors);
  static float ToNewRange(float OldValue, float OldMin, float OldMax, float NewMin, float NewMax);
  // "mm:ss".
  static std::string FormattedTime(float seconds);
  // 1 when targetDir is on the `up` side of fwd, -1 on the other, 0 in line.
  static float AngleDir(const eng::Vector3& fwd, const eng::Vector3& targetDir, const eng::Vector3& up);
  static float AngleXZ(const eng::Vector3& from, const eng::Vector3& to);
  static float PerpProductXZ(const eng::Vector3& a, const eng::Vector3& b);
  static float PerpProduct(eng::Vector2 a, eng::Vector2 b);
  static float PerpProduct(float ax, float ay, float bx, float by);
  // Where two lines cross in the x-z plane (y 0); parallel lines give a non-finite point.
  static eng::Vector3 IntersectionPointXZ(const eng::Vector3& v1Pos, const eng::Vector3& v1Dir,
                                          const eng::Vector3& v2Pos, const eng::Vector3& v2Dir);
  static float LerpOverThanRange(float a, float b, float t);
  // A time in 0..1 at which a rising curve (times CurveMultipler) is within the distance of
  // the value; NaN (and an error line) when the iterations run out.
  static float CurveBinarySearchForTime(const eng::AnimationCurve& curve, float expectedValue, int iterationCount,
                                        float maxDistanceFromExpectedValue, float CurveMultipler);
  // The value with the largest magnitude, sign kept (the first on a tie); 0 for none.
  static float MaxValue(const std::vector<float>& values);
  // Rotates `target` by z degrees about space's forward, x about its right and y about its up.
  static void RotateInOtherSpace(eng::Transform* target, float x, float y, float z, const eng::Transform* space);
  static eng::Vector3 AbsVector(const eng::Vector3& v);
  static eng::Vector3 ClampBound(const eng::Bounds& range, const eng::Vector3& point);
  static float Centimeter2Pixel(float Centimeter);
  // The screen's dots per inch; 280 for a screen that reports none.
  static float GetDPI();
  static float Pixel2Centimeter(float pixel);
};
