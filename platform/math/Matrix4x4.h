#pragma once
// Column-major 4x4 matrices for poses and projections (the renderer's and the UI's).
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace eng {

struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(const Vector3& p) const;  // with the perspective divide
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
  Vector4 operator*(const Vector4& v) const;
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
};

}  // namespace eng
