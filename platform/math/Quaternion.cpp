/*
 * Creates, applies, decomposes and blends rotations held as a vector part x, y, z and a scalar
 * part w. In a product the right-hand rotation acts first. Zero-length directions and unusable
 * quaternions fall back to identity, so they do not spread NaN. Since q and -q are the same
 * rotation, the blending and angle code picks or ignores the sign to stay on the shorter arc.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace eng {

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  // 90 degrees about +y gives (0, 0.7071, 0, 0.7071).
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // Turns about z first, then x, then y. eulerAngles() takes apart this same order, so changing
  // one without the other breaks the round trip.
  return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
         AngleAxis(ez, Vector3::forward());
}

Vector3 Quaternion::operator*(const Vector3& v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  // Valid for unit quaternions only. For 90 degrees about +y and v = (0, 0, 1), t is (1.4142, 0,
  // 0), and the sum below comes to (1, 0, 0).
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  // NaN fails the first comparison, so the finite check is what catches it, along with lengths
  // that overflow to infinity.
  if (m < Mathf::Epsilon || !std::isfinite(m)) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

bool Quaternion::isFinite() const {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

namespace {
float wrap360(float deg) {
  // fmod keeps the sign, so -90 needs the 360 added to become 270. A tiny negative plus 360 can
  // round to 360 exactly, which the last check turns into 0.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Rotation matrix terms for R = Ry * Rx * Rz.
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  // Rounding can push the sine just past 1, where asin returns NaN.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ax = std::asin(sx);
  float ay, az;
  // Beyond about 89.7 degrees of pitch the terms used here shrink towards zero and no longer
  // separate y from z.
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {  // gimbal lock: put the whole turn on y
    // At x = 90 only y minus z can be recovered: (90, 30, 10) reads back as about (90, 20, 0).
    ay = std::atan2(-m20, m00);
    az = 0;
  }
  return {wrap360(ax * Mathf::Rad2Deg), wrap360(ay * Mathf::Rad2Deg), wrap360(az * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = normalized();
  // A non-negative w limits the angle to 180: 270 degrees about +y reads as 90 about -y.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
  // Near zero rotation the vector part is too short to give a direction, so a fixed axis stands
  // in.
  axis = s > 1e-6f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Forward parallel to up: any right will do; turn from +z.
    return FromToRotation(Vector3::forward(), f);
  }
  // The cross product's length depends on the angle between up and f, so it is rescaled. u is then
  // rebuilt from f and r, which means up need not be perpendicular to forward.
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch computes a large component first, since s is four times that component and divides
  // the others. Facing -z with +y up gives a trace of -1, takes the m11 branch with s = 4 and
  // yields (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Vector3::Dot(a, b);
  if (d > 1.0f - 1e-7f) return identity();
  // Opposite vectors have a zero cross product and so no axis of their own. Any perpendicular axis
  // serves; up is tried when a lies along right.
  if (d < -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Adding 1 to the cosine gives the half-angle quaternion without trigonometry: +x to +y is (0,
  // 0, 1, 1) before normalising, 90 degrees about z.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = Mathf::Min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
  // Angles under roughly 0.16 degrees are reported as exactly 0, which RotateTowards tests for
  // before dividing.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float d = Dot(a, b);
  // A negative dot product means the long way round; negating b keeps its rotation and takes the
  // short arc.
  if (d < 0) {
    d = -d;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  // For nearly equal rotations sin(theta) approaches zero and the division below loses accuracy,
  // so a normalised linear blend is used.
  if (d > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                    a.w * wa + b.w * wb}
      .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = Dot(a, bIn) < 0 ? Quaternion{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
  // Cheaper than Slerp and on the same arc, but the turning speed varies with t.
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The cap stops at the target: 90 degrees apart with a limit of 30 gives t = 1/3. A negative
  // limit gives a negative t and turns away from it.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

}  // namespace eng
