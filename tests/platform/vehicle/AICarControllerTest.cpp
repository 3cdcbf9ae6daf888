/*
 * Drives an AI car along the fixture's straight road and checks how it follows waypoints, answers
 * trigger zones, holds without control and backs away from a wall. Each test lays out its scene,
 * builds a car, sets fields on it once it is awake, then steps frames until a condition holds or a
 * budget runs out. Budgets are written as 60 times seconds because the fixture steps 1/60 s per
 * frame here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VehicleFixture.h"

using namespace eng;
using vehicletest::VehicleTest;

namespace {

class AICar : public VehicleTest {
 public:
  // The fixture's car body and wheels, driven by the AI controller.
  AICarController* MakeAI(Vector3 pos = {0, 0.4f, 0}) {
    engine().BeginBuild();
    auto* root = GameObject::Create("AICar");
    root->transform()->setPosition(pos);
    auto* body = GameObject::Create("Body");
    body->transform()->SetParent(root->transform(), false);
    body->transform()->setLocalPosition({0, 0.35f, 0});
    body->AddComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4.2f});
    root->AddComponent<Rigidbody>()->setMass(1500);
    auto* car = root->AddComponent<AICarController>();
    // Front left, front right, rear left, rear right, with +z ahead; the order must match the
    // slots below.
    const Vector3 at[4] = {{-0.8f, 0.1f, 1.3f}, {0.8f, 0.1f, 1.3f}, {-0.8f, 0.1f, -1.3f}, {0.8f, 0.1f, -1.3f}};
    Ref<WheelCollider>* slots[4] = {&car->FrontLeftWheelCollider, &car->FrontRightWheelCollider,
                                    &car->RearLeftWheelCollider, &car->RearRightWheelCollider};
    for (int i = 0; i < 4; ++i) {
      auto* w = GameObject::Create("W" + std::to_string(i));
      w->transform()->SetParent(root->transform(), false);
      w->transform()->setLocalPosition(at[i]);
      auto* wc = w->AddComponent<WheelCollider>();
      wc->setRadius(0.35f);
      wc->setSuspensionDistance(0.3f);
      wc->setSuspensionSpring({50000, 5000, 0.5f});
      *slots[i] = wc;
    }
    car->wheelTypeChoise = CarControllerV3::WheelType::AWD;
    car->engineTorque = 6000;
    engine().EndBuild();
    return car;
  }
  // Points are added in call order, which is the order they are driven in and the index that
  // currentWaypoint counts.
  WaypointsContainer* Waypoints(std::initializer_list<Vector3> points) {
    auto* list = GameObject::Create("Waypoints")->AddComponent<WaypointsContainer>();
    int i = 0;
    for (Vector3 p : points) {
      auto* w = GameObject::Create("WP" + std::to_string(i++));
      w->transform()->setPosition(p);
      list->Add(w->transform());
    }
    return list;
  }
};

// No frame is stepped here and no build bracket is open: the values, the running engine and the
// navigator must all be there once AddComponent returns.
TEST_F(AICar, TheGameBindsThePackagesInitialValuesAndItDrivesFromTheFirstFrame) {
  auto* bare = GameObject::Create("Bare");
  bare->AddComponent<Rigidbody>();
  auto* car = bare->AddComponent<AICarController>();
  EXPECT_EQ(car->maximumSpeed, 180);
  EXPECT_EQ(car->engineTorque, 750);
  EXPECT_EQ(car->brakeTorque, 1000);
  EXPECT_EQ(car->minimumEngineRPM, 1000);
  EXPECT_EQ(car->maximumEngineRPM, 6000);
  EXPECT_EQ(car->steerAngle, 20);
  EXPECT_EQ(car->highSpeedSteerAngle, 10);
  EXPECT_EQ(car->highSpeedSteerAngleAtSpeed, 80);
  EXPECT_EQ(car->totalGears, 6);
  EXPECT_EQ(car->antiRoll, 10000);
  EXPECT_EQ(car->nextWaypointPassRadius, 20);
  EXPECT_EQ(car->wideRayLength, 20);
  EXPECT_EQ(car->strightRayLength, 20);
  EXPECT_EQ(car->tightRayLength, 20);
  EXPECT_EQ(car->sideRayLength, 3);
  EXPECT_EQ(car->achivementRayLength, 3);
  EXPECT_TRUE(car->engineRunning);
  // Its navigator child sits at the car's origin with the package's agent.
  ASSERT_TRUE(car->navigator);
  EXPECT_EQ(car->navigator->gameObject()->name(), "Navigator");
  EXPECT_EQ(car->navigator->avoidancePriority, 99);
}

TEST_F(AICar, SpeedIsInThePackagesUnitAndKmhIsGivenApart) {
  auto* car = MakeAI();
  Frames(2);
  car->rigid->setVelocity({0, 0, 10});
  // Calling the step directly leaves the body no time to change speed: 10 m/s gives 10 * 3 = 30 in
  // the package's unit and 10 * 3.6 = 36 km/h.
  car->Engine();
  EXPECT_FLOAT_EQ(car->speed, 30);
  EXPECT_FLOAT_EQ(car->SpeedKmh(), 36);
}

TEST_F(AICar, FollowsItsWaypointsAndPassesEachWithinTheRadius) {
  // The road is 30 wide, so x = 15 is its edge; the pass radius of 20 lets the car tick a point
  // off from well inside it.
  auto* list = Waypoints({{0, 0.5f, 60}, {15, 0.5f, 140}, {15, 0.5f, 220}});
  auto* car = MakeAI();
  car->waypointsContainer = list;
  car->lapWaypoints = false;
  float maxX = 0;
  ASSERT_TRUE(FramesUntil(
      [&] {
        maxX = std::max(maxX, car->transform()->position().x);
        return car->currentWaypoint >= 3;
      },
      60 * 30));
  EXPECT_GT(maxX, 8.0f);  // it went over towards the later waypoints
  EXPECT_EQ(car->lap, 0);
  // An open road has no waypoint left: the car keeps going ahead and does not turn back.
  EXPECT_FALSE(car->HasTarget());
  const float z = car->transform()->position().z;
  Frames(120);
  // More than 20 m in two seconds straight after the last point; a car turning back for it would
  // fall short.
  EXPECT_GT(car->transform()->position().z, z + 20);
  EXPECT_EQ(car->currentWaypoint, 3);
}

TEST_F(AICar, ACircuitStartsANewLapAfterItsLastWaypoint) {
  auto* list = Waypoints({{0, 0.5f, 40}, {0, 0.5f, 90}});
  auto* car = MakeAI();
  car->waypointsContainer = list;
  ASSERT_TRUE(FramesUntil([&] { return car->lap == 1; }, 60 * 20));
  // The target is read as soon as the lap changes, so it is already the first point at z = 40,
  // though that now lies behind the car.
  EXPECT_TRUE(car->HasTarget());
  EXPECT_NEAR(car->CurrentTarget().z, 40, 1e-3f);
}

TEST_F(AICar, GoneWaypointsArePassedOverAndNoneAtAllStillDrives) {
  auto* list = Waypoints({{0, 0.5f, 40}, {0, 0.5f, 90}});
  Destroy(list->waypoints[0]->gameObject());
  auto* car = MakeAI();
  car->waypointsContainer = list;
  car->lapWaypoints = false;
  Frames(2);
  // The first point is 40 m off, beyond the radius of 20, so index 1 can only come from skipping
  // it; the destroyed point keeps its place in the list.
  EXPECT_EQ(car->currentWaypoint, 1);
  EXPECT_NEAR(car->CurrentTarget().z, 90, 1e-3f);

  auto* lone = MakeAI({10, 0.4f, 0});
  lone->waypointsContainer = GameObject::Create("Empty")->AddComponent<WaypointsContainer>();
  Frames(60 * 4);
  EXPECT_GT(lone->transform()->position().z, 20);
  EXPECT_NEAR(lone->transform()->position().x, 10, 1.0f);
  EXPECT_GT(lone->gasInput, 0.5f);
}

TEST_F(AICar, ABrakeZoneHoldsItsSpeedAndLeavingItFreesTheCar) {
  auto* zone = GameObject::Create("Zone");
  // Centred at z = 150 and 200 long, the zone runs from z = 50 to 250, so the check at z = 200
  // comes about 150 m into it, with the car still inside.
  zone->transform()->setPosition({0, 1, 150});
  auto* box = zone->AddComponent<BoxCollider>();
  box->setSize({30, 4, 200});
  box->setIsTrigger(true);
  zone->AddComponent<BrakeZone>()->targetSpeed = 40;
  auto* car = MakeAI();
  car->lapWaypoints = false;
  ASSERT_TRUE(FramesUntil([&] { return car->inBrakeZone; }, 60 * 20));
  EXPECT_EQ(car->maximumSpeedInBrakeZone, 40);
  ASSERT_TRUE(FramesUntil([&] { return car->transform()->position().z > 200; }, 60 * 20));
  EXPECT_LT(car->speed, 50);
  ASSERT_TRUE(FramesUntil([&] { return !car->inBrakeZone; }, 60 * 20));
  EXPECT_EQ(car->maximumSpeedInBrakeZone, 0);
}

TEST_F(AICar, ADeadZoneTellsItsOwnerAndHidesTheCar) {
  auto* dead = GameObject::Create("DeadZone");
  dead->setTag("DeadZone");
  dead->transform()->setPosition({0, 1, 30});
  auto* box = dead->AddComponent<BoxCollider>();
  box->setSize({30, 4, 4});
  box->setIsTrigger(true);
  auto* car = MakeAI();
  int out = 0;
  car->onDeadZone = [&](AICarController&) { ++out; };
  ASSERT_TRUE(FramesUntil([&] { return !car->gameObject()->activeSelf(); }, 60 * 20));
  EXPECT_EQ(out, 1);
}

TEST_F(AICar, WithoutControlItHoldsStill) {
  auto* car = MakeAI();
  car->canControl = false;
  Frames(120);
  EXPECT_LT(car->speed, 3);
  EXPECT_EQ(car->gasInput, 0);
  EXPECT_EQ(car->handbrakeInput, 1);
}

TEST_F(AICar, AStuckCarBacksOffThenDrivesOnAgain) {
  auto* wall = GameObject::Create("Wall");
  // The wall spans the full road and its near face is at z = 5.5; with the body reaching 2.1
  // ahead, the car has about 3.4 m before it is stuck.
  wall->transform()->setPosition({0, 1, 6});
  wall->AddComponent<BoxCollider>()->setSize({30, 4, 1});
  auto* car = MakeAI();
  ASSERT_TRUE(FramesUntil([&] { return car->reversing; }, 60 * 8));
  const float z = car->transform()->position().z;
  ASSERT_TRUE(FramesUntil([&] { return !car->reversing; }, 60 * 8));
  EXPECT_LT(car->transform()->position().z, z - 0.5f);
  Frames(3);
  EXPECT_EQ(car->direction, 1);
}

}  // namespace
