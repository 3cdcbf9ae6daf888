/*
 * Float vectors of two, three and four components and an integer pair, with most of their
 * arithmetic inline. Length, distance, equality and movement of the two- and three-component types
 * build on subtraction and sqrMagnitude, so a change there reaches all of them. Float equality is
 * approximate while the integer pair compares exactly. The Lerp methods clamp t to 0..1, and the
 * LerpUnclamped ones extrapolate beyond it.
 */
#pragma once
// Vectors with the engine's conventions: y up, z forward (the driving direction), x right.
#include <cmath>
#include <string>

#include "platform/math/Mathf.h"

namespace eng {

// Vector2's converting constructor names Vector3 before it is defined; its body has to wait until
// Vector3 is complete, so it sits below that type.
struct Vector3;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Drops z, and is explicit so that the loss shows at the call site. The opposite conversion is
  // implicit.
  explicit Vector2(const Vector3& v);

  // No range check: index 0 is x and any other index gives y.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares the squared distance with about 1e-10, so vectors less than about 1e-5 apart are
  // equal. This is not transitive (a == b and b == c do not imply a == c), so it does not suit
  // hashing or sorting. A NaN component makes the result false.
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  bool operator!=(Vector2 o) const { return !(*this == o); }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    float m = magnitude();
    // Too short a vector has no dependable direction, so it gives zero instead of dividing by a
    // tiny length. Callers must be ready for a result that is not of unit length.
    return m > 1e-5f ? *this / m : Vector2{};
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  // Steps at most maxDelta along the straight line and lands exactly on the target instead of
  // overshooting. From (0, 0) to (3, 4) with maxDelta 2, the distance is 5 and the result (1.2,
  // 1.6). A negative maxDelta moves away from the target.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float m = d.magnitude();
    // The zero test matters for a negative maxDelta, where the first test fails and the division
    // below would be by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static float Angle(Vector2 from, Vector2 to);
  static float SignedAngle(Vector2 from, Vector2 to);

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Together with the explicit constructor in Vector2, this lets a Vector2 be passed wherever a
  // Vector3 is expected, with z = 0.
  Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: the engine converts implicitly

  // Index 0 is x, 1 is y and any other index is z. SmoothDamp walks the axes through this.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Approximate, as the engine compares vectors.
  bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  // Changes the vector in place; one of length 1e-5 or less becomes zero.
  void Normalize() { *this = normalized(); }
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  std::string ToString() const;

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: Cross(right, up) is forward and Cross(up, right) is
  // back. SignedAngle relies on this. Parallel inputs give zero.
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  // Compares squares so that the root is taken only when the vector is too long. (3, 4, 0) with
  // maxLength 2 has 25 > 4 and becomes (1.2, 1.6, 0).
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
  }
  // The part of v that lies along onNormal. Dividing by the squared length means onNormal need not
  // be of unit length: (3, 4, 0) onto (2, 0, 0) gives 6 / 4 = 1.5, hence (3, 0, 0).
  static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = Dot(onNormal, onNormal);
    // A zero onNormal gives the zero vector instead of a division by zero, and so ProjectOnPlane
    // returns v unchanged for a zero normal.
    if (sq < Mathf::Epsilon) return {};
    return onNormal * (Dot(v, onNormal) / sq);
  }
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
  }
  // The normal must be of unit length, since nothing here divides by its length. (1, -1, 0)
  // against up has the dot product -1 and becomes (1, 1, 0).
  static Vector3 Reflect(const Vector3& dir, const Vector3& normal) {
    return dir - normal * (2.0f * Dot(normal, dir));
  }
  // Unsigned angle in degrees between two directions.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle in degrees from `from` to `to`, signed by the turn about `axis`.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  // Clamps t, turns the direction and blends the length: from (1, 0, 0) to (0, 0, 3) at t = 0.5
  // the result points 45 degrees between them with length 2. Falls back to Lerp when either vector
  // is nearly zero or the two are in line.
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  // Smooths each axis on its own, with maxSpeed handed to every axis separately. The caller keeps
  // velocity between calls, as it is both read and updated.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
};
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }
inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  // The same squared-distance limit as the smaller vectors, summed over all four components.
  bool operator==(const Vector4& o) const {
    Vector4 d = *this - o;
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 9.99999944e-11f;
  }
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
  }
};

struct Vector2Int {
  int x = 0, y = 0;
  // Exact, unlike the float vectors; != follows from it.
  bool operator==(const Vector2Int&) const = default;
};

}  // namespace eng
