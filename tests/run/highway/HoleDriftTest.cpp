// The hole drift: driving over a hole throws the car into its scripted skid, phase by phase.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "run/PlayerCarFixture.h"
#include "scenes/templates/Hazards.h"

using namespace eng;

namespace {

class HoleDrift : public cartest::CarWorld {
 public:
  void SetUp() override {
    CarWorld::SetUp();
    scenes::RegisterHazardTemplates(engine());
    Build();
    StartRun();
    DriveOff(2);
  }
  // A hole centred at x `holeX`, `ahead` metres in front of the car driving at 20 m/s in
  // the lane at `laneX`.
  void DriveTowardsHole(float laneX, float holeX, float ahead = 30) {
    const Vector3 p = pos();
    Teleport({laneX, p.y, p.z}, {0, 0, 20});
    Instantiate(engine().FindPrefab("Hole"), Vector3(holeX, 0, p.z + ahead), Quaternion::identity());
  }
};

TEST(HoleDriftSides, OtherSide) {
  EXPECT_EQ("Left", QVD_CarControllerV3::changeDirectionHole("Right"));
  EXPECT_EQ("Right", QVD_CarControllerV3::changeDirectionHole("Left"));
  EXPECT_EQ("Right", QVD_CarControllerV3::changeDirectionHole(""));
}

TEST_F(HoleDrift, SkidsThroughItsPhasesInOrder) {
  // The lane left of the centre grazes a hole further left: the car is on the left half.
  DriveTowardsHole(-1.75f, -6.0f);
  ASSERT_TRUE(FramesUntil([&] { return cc->distracted; }, FramesFor(3)));
  EXPECT_EQ("Left", cc->directionHole);
  const float start = Time::time();
  EXPECT_FLOAT_EQ(0.15f, cc->RearLeftWheelCollider->suspensionDistance());
  EXPECT_FLOAT_EQ(0.15f, cc->FrontLeftWheelCollider->suspensionDistance());

  // Each push sets the yaw rate exactly: the values tell the phases apart.
  struct Push {
    float yaw, side;  // side: the car's sideways speed, NAN when the phase leaves it
    float slip;
  };
  const float a = cc->anglePower;
  const Push phases[] = {
      {2 * a, -2.5f, 6},     {-a / 150, -2.5f, 6},  {-2 * a, 1.25f, 6}, {a / 150, 1.25f, 6},
      {0.75f * a, NAN, 1},   {-0.75f * a, NAN, 1},  {0.75f * a, NAN, 1}, {-0.75f * a, NAN, 1},
      {0.75f * a, NAN, 1},   {-0.75f * a, NAN, 1},
  };
  std::vector<int> seen;  // phase of each push, consecutive repeats folded
  size_t next = 0;
  while (cc->distracted && Time::time() - start < 5) {
    Frames(1);
    const float yaw = body().angularVelocity().y;
    // The phase this push belongs to: the first one from the expected position on that matches.
    for (size_t i = next; i < std::size(phases) && i < next + 2; ++i) {
      if (std::fabs(yaw - phases[i].yaw) > 1e-4f) continue;
      if (seen.empty() || seen.back() != static_cast<int>(i)) seen.push_back(static_cast<int>(i));
      next = i;
      if (!std::isnan(phases[i].side)) {
        EXPECT_NEAR(phases[i].side, car->transform()->InverseTransformDirection(body().velocity()).x, 1e-3f) << i;
      }
      EXPECT_FLOAT_EQ(phases[i].slip, cc->slip) << i;
      break;
    }
  }
  const std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(order, seen);
  EXPECT_FALSE(cc->distracted);
  EXPECT_NEAR(3.1f, Time::time() - start, 0.1f);  // the phases add up to about 3.1 s
  // The shake ends after its 220 steps and leaves the left suspension lower.
  Frames(FramesFor(1.5f));
  EXPECT_FLOAT_EQ(0.12f, cc->RearLeftWheelCollider->suspensionDistance());
  EXPECT_FLOAT_EQ(0.1f, cc->FrontLeftWheelCollider->suspensionDistance());
  EXPECT_TRUE(run->gameStarted);  // a graze is a skid, not a wreck
}

TEST_F(HoleDrift, RightHalfSkidsRightFirst) {
  DriveTowardsHole(1.75f, 6.0f);
  ASSERT_TRUE(FramesUntil([&] { return cc->distracted; }, FramesFor(3)));
  EXPECT_EQ("Right", cc->directionHole);
  ASSERT_TRUE(FramesUntil([&] { return std::fabs(body().angularVelocity().y + 2 * cc->anglePower) < 1e-4f; },
                          FramesFor(0.3f)));
  EXPECT_NEAR(2.5f, car->transform()->InverseTransformDirection(body().velocity()).x, 1e-3f);
}

TEST_F(HoleDrift, HolePitEndsTheRun) {
  DriveTowardsHole(-5.25f, -5.25f);
  ASSERT_TRUE(FramesUntil([&] { return !run->gameStarted; }, FramesFor(3)));
  EXPECT_TRUE(cc->distracted);  // the car skidded into the hole before it fell in
}

}  // namespace
