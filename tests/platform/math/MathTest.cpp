/*
 * Holds the maths types to fixed numeric answers for rotations, scalars, vectors, bounds, curves,
 * colours and matrices. The tests share no state and need no running engine. Tolerances are used
 * where rounding can creep in, exact values where a rule such as a tie in rounding decides the
 * result. Together the numbers state the conventions: x right, y up, z forward, angles in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/MathAll.h"

using namespace eng;

namespace {
// Compares axis by axis, so a failure shows which component is off.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Quaternion, EulerTurnsTheEnginesWay) {
  // y turns forward to the right, x pitches forward down, z rolls up to the left.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::up(), Vector3::left());
  // Order z, then x, then y: roll first, yaw last.
  Quaternion q = Quaternion::Euler(30, 40, 50);
  // In a product the rightmost factor acts on the vector first: 50 degrees about z, then 30 about
  // x, then 40 about y.
  Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                      Quaternion::AngleAxis(50, Vector3::forward());
  EXPECT_TRUE(q == manual);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {80, 200, 350}, {300, 45, 10}, {0, 270, 0}, {45, 0, 135}};
  for (const Vector3& e : cases) {
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    // Different angles can describe the same rotation, so the rotations are compared and not the
    // numbers that come back.
    EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e)) << e.ToString() << " -> " << back.ToString();
    for (int i = 0; i < 3; ++i) {
      // Each angle must come back in [0, 360), so a turn of -90 is reported as 270.
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(Quaternion, LookRotationSlerpAndAngles) {
  Quaternion q = Quaternion::LookRotation(Vector3{1, 0, 1});
  ExpectNear(q * Vector3::forward(), Vector3{1, 0, 1}.normalized());
  ExpectNear(q * Vector3::up(), Vector3::up());
  // A zero direction has no heading and gives the identity instead of NaN.
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
  Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), half), 45.0f, 1e-3f);
  // Turns by at most 10 of the 90 degrees.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::RotateTowards(Quaternion::identity(),
                                                                                  Quaternion::Euler(0, 90, 0), 10)),
              10.0f, 1e-3f);
  ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::forward()) * Vector3::up(), Vector3::forward());
}

TEST(Mathf, EngineRoundingAndAngles) {
  // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. std::round would
  // give 1 and 3 for the first and last of these.
  struct Case {
    float in;
    float rounded;
  } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {1.4f, 1}, {1.6f, 2}};
  for (auto c : cases) EXPECT_EQ(Mathf::Round(c.in), c.rounded) << c.in;
  // Zero counts as positive; the result is not 0.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  // Takes the short way round: 10 - 350 = -340, and a full turn more makes 20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);  // clamped
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
  // Equal ends would mean dividing by zero, so the answer is 0.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  // Only 1 is left of a step of 3, and the target is not overshot.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  // Wraps into the range from below, where std::fmod would give -1.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
  float v = 0;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1, 5, v, 0.3f, 0.0f), 1);  // a zero step leaves it, no NaN
  EXPECT_TRUE(std::isfinite(v));
}

TEST(Vector3, HelpersFollowTheEngine) {
  EXPECT_EQ(Vector3(3, 4, 0).magnitude(), 5);
  // A vector this short counts as zero, which avoids dividing by a length close to nothing.
  EXPECT_TRUE(Vector3(1e-7f, 0, 0).normalized() == Vector3::zero());
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90, 1e-4);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-4);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-4);
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
  ExpectNear(Vector3::ClampMagnitude({0, 0, 10}, 2), {0, 0, 2});
  // Right cross up gives forward, as the axes are left-handed.
  ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
}

TEST(Bounds, ContainsIntersectsEncapsulates) {
  // The second argument is the full size, so this box runs from -1 to 1 and {1, 1, 1} is a corner
  // that counts as inside.
  Bounds b({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(b.Contains({1, 1, 1}));
  EXPECT_FALSE(b.Contains({1.1f, 0, 0}));
  // This box runs from 1 to 2 on x and only touches b at x = 1, which is enough to intersect.
  EXPECT_TRUE(b.Intersects(Bounds({1.5f, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(b.Intersects(Bounds({3, 0, 0}, {1, 1, 1})));
  // Only the face towards the point moves: max x goes from 1 to 4 and the other sides stay.
  b.Encapsulate(Vector3{4, 0, 0});
  ExpectNear(b.max(), {4, 1, 1});
  ExpectNear(b.min(), {-1, -1, -1});
}

TEST(AnimationCurve, EvaluatesAndClamps) {
  AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 10);
  EXPECT_NEAR(lin.Evaluate(1), 5, 1e-4);
  // Outside its keys the curve holds the value of the nearest end.
  EXPECT_NEAR(lin.Evaluate(-1), 0, 1e-6);
  EXPECT_NEAR(lin.Evaluate(5), 10, 1e-6);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-4);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
  // A curve with no keys gives 0.
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
}

TEST(Color, ConvertsAndLerps) {
  Color32 c = Color(1, 0.5f, 0, 1);
  EXPECT_EQ(c.r, 255);
  // 0.5 x 255 = 127.5, which rounds up; cutting off would give 127.
  EXPECT_EQ(c.g, 128);
  EXPECT_EQ(c.b, 0);
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(Matrix4x4, TrsAndInverse) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (3,
  // 2, 3).
  ExpectNear(m.MultiplyPoint3x4(Vector3::forward()), Vector3{3, 2, 3});
  ExpectNear(m.inverse().MultiplyPoint3x4(Vector3{3, 2, 3}), Vector3::forward());
}
