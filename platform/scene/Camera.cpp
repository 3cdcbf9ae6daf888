/*
 * Converts points between world, viewport and screen space and builds the matching view and
 * projection matrices. Screen conversions go through viewport space: the view's half extents link
 * world to viewport, and the pixel rectangle links viewport to screen. That rectangle also gives
 * the aspect unless one was set. Results are worked out on each call from the transform, the
 * fields and the screen size, so a change shows in the next call.
 */
#include "platform/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace eng {

// Takes the first match in the order the engine lists cameras; depth plays no part.
Camera* Camera::main() {
  for (Camera* c : Engine::current().FindObjectsOfType<Camera>())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  auto all = Engine::current().FindObjectsOfType<Camera>();
  // Stable, so cameras of equal depth keep the order the engine listed them in.
  std::stable_sort(all.begin(), all.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return all;
}

void Camera::setFieldOfView(float degrees) {
  if (!std::isfinite(degrees)) {
    Debug::LogError("Camera '" + name() + "': field of view refused: not a finite number");
    return;
  }
  fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f);
}

Rect Camera::pixelRect() const {
  Rect r = rect;
  // Corners are clamped, not the size, which cuts off what lies outside the screen: x 0.5 with
  // width 1 on 800 pixels gives 400..800.
  float x0 = std::clamp(r.xMin(), 0.0f, 1.0f), y0 = std::clamp(r.yMin(), 0.0f, 1.0f);
  float x1 = std::clamp(r.xMax(), 0.0f, 1.0f), y1 = std::clamp(r.yMax(), 0.0f, 1.0f);
  float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  return Rect::MinMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

namespace {
// Half extents of the view at distance 1 (perspective) or absolute (orthographic).
Vector2 HalfExtent(const Camera& c) {
  if (c.orthographic) return {c.orthographicSize * c.aspect(), c.orthographicSize};
  // At 90 degrees the tangent of 45 is 1, so an aspect of 2 gives {2, 1}.
  float t = std::tan(c.fieldOfView() * 0.5f * Mathf::Deg2Rad);
  return {t * c.aspect(), t};
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
  Transform* t = transform();
  Vector3 local = Quaternion::Inverse(t->rotation()) * (p - t->position());
  Vector2 h = HalfExtent(*this);
  float d = orthographic ? 1.0f : local.z;
  // A point in the camera's own plane would divide by zero. The sign is kept, and the returned z
  // stays the unadjusted distance.
  if (std::fabs(d) < 1e-7f) d = d < 0 ? -1e-7f : 1e-7f;
  return {0.5f + 0.5f * local.x / (d * h.x), 0.5f + 0.5f * local.y / (d * h.y), local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  Transform* t = transform();
  Vector2 h = HalfExtent(*this);
  float d = orthographic ? 1.0f : v.z;
  // In perspective v.z scales x and y, so a z of 0 gives the camera's position whatever x and y
  // are.
  Vector3 local{(v.x * 2 - 1) * d * h.x, (v.y * 2 - 1) * d * h.y, v.z};
  return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  // Applied after the inverse transform: a point 5 units in front ends up at z -5.
  Matrix4x4 flip = Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), {1, 1, -1});
  return flip * Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float a = aspect();
    return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                            nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace eng
