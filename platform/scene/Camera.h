#pragma once
// Cameras: how the scene is seen (field of view, clip planes, clear flags, culling mask,
// depth order, viewport rectangle) and the conversions between world, viewport (0..1) and
// screen (pixels of Screen::width x Screen::height) points. The camera looks along its
// transform's forward (+z); a point's z in viewport and screen space is its distance in front
// of the camera.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"

namespace eng {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
 public:
  // The first enabled camera on an active object tagged "MainCamera"; null when none.
  static Camera* main();
  // Enabled cameras on active objects, in depth order.
  static std::vector<Camera*> allCameras();

  float fieldOfView() const { return fieldOfView_; }
  // Vertical, in degrees; kept within 0.00001..179, non-finite values refused.
  void setFieldOfView(float degrees);
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
  int cullingMask = -1;  // every layer
  int eventMask = -1;
  float depth = 0;
  Rect rect{0, 0, 1, 1};  // normalised viewport rectangle on the screen

  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the viewport, unless set.
  float aspect() const;
  void setAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }

  Vector3 WorldToViewportPoint(const Vector3& p) const;
  Vector3 WorldToScreenPoint(const Vector3& p) const;
  Vector3 ViewportToWorldPoint(const Vector3& v) const;
  Vector3 ScreenToWorldPoint(const Vector3& s) const;
  Vector3 ScreenToViewportPoint(const Vector3& s) const;
  Vector3 ViewportToScreenPoint(const Vector3& v) const;

  // View matrix with the engine's convention (camera space looks down -z) and projection.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

 private:
  float fieldOfView_ = 60.0f;
  float aspect_ = 0;
};

// The camera's switch for drawing lens flares.
class FlareLayer : public Behaviour {};

}  // namespace eng
