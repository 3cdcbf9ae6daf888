#pragma once
// A wheel on a rigid body: a suspension ray cast down the object's up axis, a spinning wheel
// driven by motor and brake torque, and tyre friction along and across the wheel. The wheel
// pushes the body each physics step; it has no shape of its own and ray casts do not see it.
#include "platform/physics/Collider.h"

namespace eng {

class WheelCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void setCenter(const Vector3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  // Travel of the suspension below `center` (m).
  float suspensionDistance() const { return suspensionDistance_; }
  void setSuspensionDistance(float d);
  JointSpring suspensionSpring() const { return spring_; }
  void setSuspensionSpring(const JointSpring& s);
  // Height of the point where tyre and suspension forces act, above the contact.
  float forceAppPointDistance() const { return forceAppPointDistance_; }
  void setForceAppPointDistance(float d);
  float mass() const { return mass_; }
  void setMass(float m);
  float wheelDampingRate() const { return dampingRate_; }
  void setWheelDampingRate(float r);
  WheelFrictionCurve forwardFriction() const { return forward_; }
  void setForwardFriction(const WheelFrictionCurve& c);
  WheelFrictionCurve sidewaysFriction() const { return sideways_; }
  void setSidewaysFriction(const WheelFrictionCurve& c);

  // N·m; positive drives the wheel forwards.
  float motorTorque() const { return motorTorque_; }
  void setMotorTorque(float t);
  // N·m, always resisting the wheel's spin.
  float brakeTorque() const { return brakeTorque_; }
  void setBrakeTorque(float t);
  // Degrees about the object's up axis; positive turns right.
  float steerAngle() const { return steerAngle_; }
  void setSteerAngle(float deg);

  // Wheel spin in revolutions per minute.
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  // Share of the body's mass this wheel carries (kg).
  float sprungMass() const { return sprungMass_; }
  // The ground contact of the last physics step; false (and hit untouched) in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Where the wheel mesh belongs: centre on the suspension, steered and spun.
  void GetWorldPose(Vector3& pos, Quaternion& rot) const;

  ShapeKind shapeKind() const override { return ShapeKind::Wheel; }
  Vector3 shapeCenter() const override { return center_; }

 protected:
  Bounds ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const override;

 private:
  friend class PhysicsWorld;
  bool CheckCurve(const char* property, const WheelFrictionCurve& c) const;

  Vector3 center_;
  float radius_ = 0.5f;
  float suspensionDistance_ = 0.3f;
  JointSpring spring_{35000.0f, 4500.0f, 0.5f};
  float forceAppPointDistance_ = 0.0f;
  float mass_ = 20.0f;
  float dampingRate_ = 0.25f;
  WheelFrictionCurve forward_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sideways_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque_ = 0, brakeTorque_ = 0, steerAngle_ = 0;

  // Simulation state, written by the world each step.
  float omega_ = 0;        // rad/s
  float rpm_ = 0;
  float spinAngle_ = 0;    // degrees about the axle
  float compression_ = 0;  // m, 0 fully extended
  bool grounded_ = false;
  float sprungMass_ = 0;
  WheelHit hit_;
};

}  // namespace eng
