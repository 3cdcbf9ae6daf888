#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

using namespace eng;
using physicstest::PhysicsTest;

namespace {

class Wheels : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Ground();
    car = MakeCar();
    Frames(60);  // settle on the springs
  }
  void Drive(float torque) {
    for (int i = 2; i < 4; ++i) car.wheels[i]->setMotorTorque(torque);
  }
  void Brake(float torque) {
    for (auto* w : car.wheels) w->setBrakeTorque(torque);
  }
  void Steer(float deg) {
    car.wheels[0]->setSteerAngle(deg);
    car.wheels[1]->setSteerAngle(deg);
  }
  float Heading() const { return Mathf::DeltaAngle(0, car.root->transform()->eulerAngles().y); }
  Car car{};
};

TEST_F(Wheels, TheCarRestsOnItsFourSpringsCarryingItsWeight) {
  const float y = car.root->transform()->position().y;
  Frames(60);
  EXPECT_NEAR(car.root->transform()->position().y, y, 0.002f);
  EXPECT_NEAR(y, 0.33f, 0.03f);
  float load = 0;
  for (auto* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    load += hit.force;
    // The wheel mesh belongs on the ground: centre one radius up.
    Vector3 pos;
    Quaternion rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.01f);
  }
  EXPECT_NEAR(load, 1500 * 9.81f, 1500 * 9.81f * 0.02f);
  // Lifted off the road, the wheels hang free.
  car.rb->setPosition({0, 3, 0});
  Frames(1);
  for (auto* w : car.wheels) {
    WheelHit hit;
    EXPECT_FALSE(w->isGrounded());
    EXPECT_FALSE(w->GetGroundHit(hit));
  }
}

TEST_F(Wheels, MotorTorqueDrivesTheCarStraightAndTheWheelsRollWithIt) {
  Drive(800);
  Frames(150);  // 3 s
  const float v = car.rb->velocity().z;
  // 1600 N·m at 0.35 m is about 4570 N on 1500 kg: about 3 m/s² (a little less for the wheels).
  EXPECT_NEAR(v, 3.0f * 3.0f, 1.0f);
  EXPECT_NEAR(car.root->transform()->position().x, 0, 0.02f);
  EXPECT_NEAR(Heading(), 0, 0.2f);
  const float rolling = v / (2 * Mathf::PI * 0.35f) * 60;
  for (auto* w : car.wheels) EXPECT_NEAR(w->rpm(), rolling, rolling * 0.03f);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
  EXPECT_NEAR(hit.forwardSlip, 0, 0.05f);
  // More torque than the tyres can carry spins the driven wheels.
  Drive(20000);
  Frames(10);
  ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0.3f);
  EXPECT_GT(car.wheels[2]->rpm(), car.wheels[0]->rpm() * 1.3f);
}

TEST_F(Wheels, WithoutSteeringTheCarHoldsItsLane) {
  car.rb->setVelocity({0, 0, 25});
  Drive(300);
  Frames(250);  // 5 s, over 100 m
  EXPECT_GT(car.root->transform()->position().z, 100);
  EXPECT_NEAR(car.root->transform()->position().x, 0, 0.05f);
  EXPECT_NEAR(Heading(), 0, 0.2f);
  // A sideways knock is soaked up by the tyres (sliding at about 1 g) instead of carrying
  // the car off.
  car.rb->setVelocity(car.rb->velocity() + Vector3{3, 0, 0});
  Frames(50);
  EXPECT_LT(std::fabs(car.rb->velocity().x), 0.2f);
  EXPECT_LT(std::fabs(car.root->transform()->position().x), 0.8f);
  EXPECT_NEAR(Heading(), 0, 2.0f);
}

TEST_F(Wheels, TheSteerAngleTurnsTheCarTowardsItsSide) {
  car.rb->setVelocity({0, 0, 10});
  Drive(300);
  Steer(15);
  Frames(50);  // 1 s
  const float yawRate = car.rb->angularVelocity().y;
  // A car that rolls without sliding turns at v / R with R = wheelbase / tan(steer).
  const float expected = car.rb->velocity().magnitude() / (2.6f / std::tan(15 * Mathf::Deg2Rad));
  EXPECT_NEAR(yawRate, expected, expected * 0.25f);
  EXPECT_GT(Heading(), 30);
  EXPECT_GT(car.root->transform()->position().x, 1.0f);
  // And the other way.
  Steer(-15);
  Frames(100);
  EXPECT_LT(car.rb->angularVelocity().y, -expected * 0.7f);
}

TEST_F(Wheels, BrakeTorqueStopsTheCarAndHoldsIt) {
  car.rb->setVelocity({0, 0, 20});
  Frames(5);
  Brake(1500);
  float z0 = car.root->transform()->position().z;
  EXPECT_TRUE(FramesUntil([&] { return car.speed() < 0.05f; }, 300));
  const float distance = car.root->transform()->position().z - z0;
  // Below the lock-up point the tyres brake near their peak grip: under 3 s and 40 m.
  EXPECT_LT(distance, 40);
  EXPECT_GT(distance, 15);
  const float stoppedAt = car.root->transform()->position().z;
  Frames(100);
  EXPECT_NEAR(car.root->transform()->position().z, stoppedAt, 0.01f);
  for (auto* w : car.wheels) EXPECT_NEAR(w->rpm(), 0, 0.5f);
  // Locked wheels slide: they stop the car too, on the lower sliding grip.
  car.rb->setVelocity({0, 0, 20});
  Brake(20000);
  Frames(3);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, -0.9f);
  EXPECT_TRUE(FramesUntil([&] { return car.speed() < 0.05f; }, 400));
}

TEST_F(Wheels, NonFiniteWheelValuesAreRefused) {
  LogCapture log;
  car.wheels[0]->setMotorTorque(std::nanf(""));
  car.wheels[0]->setSteerAngle(INFINITY);
  car.wheels[0]->setBrakeTorque(-INFINITY);
  EXPECT_EQ(log.Count("Collider: refused a non-finite"), 3);
  EXPECT_EQ(car.wheels[0]->motorTorque(), 0);
  EXPECT_EQ(car.wheels[0]->steerAngle(), 0);
  Frames(10);
  EXPECT_LT(car.speed(), 0.01f);
}

}  // namespace
