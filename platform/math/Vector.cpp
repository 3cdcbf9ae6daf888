/*
 * Turns and blends directions for the vector types. The angle methods work in degrees; the signed
 * ones take their size from the unsigned one and only their sign from a cross product. Slerp
 * splits a vector into length and direction, turns the direction through Quaternion and blends the
 * length separately.
 */
#include "platform/math/Vector.h"

#include <cstdio>

#include "platform/math/Quaternion.h"

namespace eng {

float Vector2::Angle(Vector2 from, Vector2 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos would give NaN.
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  float s = Mathf::Sign(from.x * to.y - from.y * to.x);
  return Angle(from, to) * s;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  // Forward to right about up has the cross product (0, 1, 0), hence +90.
  float s = Mathf::Sign(Dot(axis, Cross(from, to)));
  return a * s;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  float ma = a.magnitude(), mb = b.magnitude();
  if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
  Vector3 axis = Cross(a, b);
  float angle = Angle(a, b);
  // Parallel or opposite vectors give no usable axis to turn about.
  if (axis.sqrMagnitude() < 1e-12f) return Lerp(a, b, t);
  Vector3 dir = Quaternion::AngleAxis(angle * t, axis) * (a / ma);
  return dir * Mathf::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  Vector3 out;
  for (int i = 0; i < 3; ++i) {
    // velocity carries over between calls, one component per axis.
    float v = velocity[i];
    out[i] = Mathf::SmoothDamp(current[i], target[i], v, smoothTime, maxSpeed, deltaTime);
    velocity[i] = v;
  }
  return out;
}

std::string Vector3::ToString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
  return buf;
}

}  // namespace eng
