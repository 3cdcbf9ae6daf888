/*
 * Turns pointer movement into two clamped angles while freeCam is on, and zeroes them while it is
 * off. Yaw builds on the object's current local yaw, rotationY on its own last value.
 */
#include "run/car/MouseLook.h"

#include "platform/math/Mathf.h"

using namespace eng;

void MouseLook::FixedUpdate() {
  if (!freeCam) {
    rotationX = 0;
    rotationY = 0;
    return;
  }
  // The mouse axes are the pointer's movement since the last step.
  const Vector3 mouse = Input::mousePosition();
  const Vector3 delta = hasLast_ ? mouse - lastMouse_ : Vector3();
  lastMouse_ = mouse;
  hasLast_ = true;
  float yaw = transform()->localEulerAngles().y;
  // Brings the angle into a signed range so the clamp works: 350 becomes -10.
  if (yaw > 180) yaw -= 360;
  rotationX = Mathf::Clamp(yaw + delta.x * sensitivityX, minimumX, maximumX);
  rotationY = Mathf::Clamp(rotationY + delta.y * sensitivityY, minimumY, maximumY);
}
