/*
 * Holds a wheel's settings and answers questions about its latest simulated state. The setters let
 * finite input through and clamp it where a range applies; anything else leaves the old value.
 * Spin, compression and ground contact are written by PhysicsWorld, a friend, and GetGroundHit and
 * GetWorldPose read them, so their answers are as old as the last step.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace eng {

void WheelCollider::setCenter(const Vector3& c) {
  if (CheckFinite("wheel center", c)) center_ = c;
}

void WheelCollider::setRadius(float r) {
  // The 0.01 floor keeps the wheel from shrinking to nothing: -0.4 is stored as 0.4, and 0 as
  // 0.01.
  if (CheckFinite("wheel radius", r)) radius_ = std::max(0.01f, std::fabs(r));
}

void WheelCollider::setSuspensionDistance(float d) {
  if (CheckFinite("suspension distance", d)) suspensionDistance_ = std::max(0.0f, d);
}

void WheelCollider::setSuspensionSpring(const JointSpring& s) {
  // All three parts must be finite before any is stored, so a bad damper cannot leave a
  // half-updated spring.
  if (!CheckFinite("suspension spring", s.spring) || !CheckFinite("suspension damper", s.damper) ||
      !CheckFinite("suspension target position", s.targetPosition))
    return;
  spring_ = {std::max(0.0f, s.spring), std::max(0.0f, s.damper), std::clamp(s.targetPosition, 0.0f, 1.0f)};
}

void WheelCollider::setForceAppPointDistance(float d) {
  if (CheckFinite("force application point", d)) forceAppPointDistance_ = d;
}

void WheelCollider::setMass(float m) {
  if (CheckFinite("wheel mass", m)) mass_ = std::max(0.01f, m);
}

void WheelCollider::setWheelDampingRate(float r) {
  if (CheckFinite("wheel damping rate", r)) dampingRate_ = std::max(0.0f, r);
}

bool WheelCollider::CheckCurve(const char* property, const WheelFrictionCurve& c) const {
  return CheckFinite(property, c.extremumSlip) && CheckFinite(property, c.extremumValue) &&
         CheckFinite(property, c.asymptoteSlip) && CheckFinite(property, c.asymptoteValue) &&
         CheckFinite(property, c.stiffness);
}

void WheelCollider::setForwardFriction(const WheelFrictionCurve& c) {
  if (CheckCurve("forward friction", c)) forward_ = c;
}

void WheelCollider::setSidewaysFriction(const WheelFrictionCurve& c) {
  if (CheckCurve("sideways friction", c)) sideways_ = c;
}

void WheelCollider::setMotorTorque(float t) {
  if (CheckFinite("motor torque", t)) motorTorque_ = t;
}

void WheelCollider::setBrakeTorque(float t) {
  if (CheckFinite("brake torque", t)) brakeTorque_ = std::max(0.0f, t);
}

void WheelCollider::setSteerAngle(float deg) {
  if (CheckFinite("steer angle", deg)) steerAngle_ = deg;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& rot) const {
  Transform* t = transform();
  const Vector3 up = t->up();
  // With 0.3 of travel and 0.1 of compression the wheel hangs 0.2 below the centre.
  pos = t->TransformPoint(center_) - up * (suspensionDistance_ - compression_);
  // The rightmost turn applies first: spin about the axle, then steer about up, then the object's
  // rotation, so the axle itself is steered.
  rot = t->rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::up()) *
        Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

Bounds WheelCollider::ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const {
  Vector3 c = pos + rot * Vector3::Scale(scale, center_);
  Bounds b(c, Vector3{radius_, radius_, radius_} * 2.0f);
  // Takes in the lowest point of the fully extended wheel: travel 0.3 plus radius 0.5 reaches 0.8
  // below the centre.
  b.Encapsulate(c - rot * Vector3::up() * (suspensionDistance_ + radius_));
  return b;
}

}  // namespace eng
