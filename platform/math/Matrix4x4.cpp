/*
 * Builds pose and projection matrices and multiplies, transposes and inverts them. Vectors are
 * columns on the right, so in A * B the transform B acts first. The point and direction helpers go
 * through the Vector4 product and differ in the w they feed in and in whether they divide by the
 * resulting w.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace eng {

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& rIn, const Vector3& s) {
  // The vector rotation formula holds only for unit quaternions; another length would distort the
  // columns.
  Quaternion r = rIn.normalized();
  // Each column is a scaled axis after rotation, so points are scaled, then rotated, then moved:
  // with scale 2, no rotation and t = (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
  Vector3 cx = r * Vector3{s.x, 0, 0};
  Vector3 cy = r * Vector3{0, s.y, 0};
  Vector3 cz = r * Vector3{0, 0, s.z};
  Matrix4x4 out;
  out.m[0] = cx.x; out.m[1] = cx.y; out.m[2] = cx.z; out.m[3] = 0;
  out.m[4] = cy.x; out.m[5] = cy.y; out.m[6] = cy.z; out.m[7] = 0;
  out.m[8] = cz.x; out.m[9] = cz.y; out.m[10] = cz.z; out.m[11] = 0;
  out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1;
  return out;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
  // OpenGL clip space; the view looks down -z, so callers flip z for the engine's +z forward.
  float y = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 out;
  // A new matrix is identity, and the 1 it holds at (3, 3) would spoil the w = -z set up below.
  for (float& v : out.m) v = 0;
  out.at(0, 0) = y / aspect;
  out.at(1, 1) = y;
  // With the next term this maps z = -n to -1 and z = -f to 1 after the divide, so n and f must
  // differ.
  out.at(2, 2) = (f + n) / (n - f);
  out.at(2, 3) = 2 * f * n / (n - f);
  out.at(3, 2) = -1;
  return out;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
  // Keeps the identity's last row, so w stays 1 and no perspective divide is needed. With l = 0
  // and r = 800, x = 0 maps to -1 and x = 800 to 1.
  Matrix4x4 out;
  out.at(0, 0) = 2 / (r - l);
  out.at(1, 1) = 2 / (t - b);
  out.at(2, 2) = -2 / (f - n);
  out.at(0, 3) = -(r + l) / (r - l);
  out.at(1, 3) = -(t + b) / (t - b);
  out.at(2, 3) = -(f + n) / (f - n);
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(r, k) * o.at(k, c);
      out.at(r, c) = sum;
    }
  return out;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  float in[4] = {v.x, v.y, v.z, v.w}, res[4];
  for (int r = 0; r < 4; ++r) res[r] = at(r, 0) * in[0] + at(r, 1) * in[1] + at(r, 2) * in[2] + at(r, 3) * in[3];
  return {res[0], res[1], res[2], res[3]};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 v = *this * Vector4{p.x, p.y, p.z, 1};
  // A point with w = 0 has no finite image; it is returned undivided.
  if (v.w == 0) return {v.x, v.y, v.z};
  return {v.x / v.w, v.y / v.w, v.z / v.w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  Vector4 v = *this * Vector4{p.x, p.y, p.z, 1};
  return {v.x, v.y, v.z};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& d) const {
  // w = 0 cancels the translation column, so only rotation and scale act.
  Vector4 v = *this * Vector4{d.x, d.y, d.z, 0};
  return {v.x, v.y, v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.at(r, c) = at(c, r);
  return out;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan with partial pivoting; a singular matrix gives all zeros.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = at(r, c);
      // The right half starts as identity. The row steps that turn the left half into identity
      // turn this half into the inverse.
      a[r][c + 4] = r == c ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    // Taking the largest remaining entry as pivot keeps rounding errors down and handles a zero on
    // the diagonal of an invertible matrix.
    int piv = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    // The threshold is absolute, so a uniform scale of 1e-13 also counts as singular. The zero
    // matrix is the caller's only sign of failure.
    if (std::fabs(a[piv][c]) < 1e-12) {
      Matrix4x4 zero;
      for (float& v : zero.m) v = 0;
      return zero;
    }
    if (piv != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[piv][k]);
    // Copied first, because the loop overwrites a[c][c]; f below is saved for the same reason.
    double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(a[r][c + 4]);
  return out;
}

}  // namespace eng
