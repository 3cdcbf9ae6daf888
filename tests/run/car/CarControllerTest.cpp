// The game's highway rules on the car controller: the stop reset, the side clamp, the flip
// correction with its blink, brakes released below minimumSpeed, the online speed rule, the
// engine messages and bad numbers.
#include "platform/scene/AudioSource.h"
#include "platform/scene/Material.h"
#include "platform/scene/Renderer.h"
#include "run/PlayerCarFixture.h"

namespace cartest {
namespace {

using CarController = CarWorld;

TEST_F(CarController, AStoppedCarIsPutBackOnTheLaneCentreAheadAtTenMetresASecond) {
  Build();
  StartRun();
  DriveOff();
  const Vector3 at(-4, pos().y, pos().z);
  Teleport(at, Vector3::zero(), Quaternion::Euler(0, 20, 0));
  Frames(1);
  EXPECT_NEAR(0, pos().x, 1e-4f);
  EXPECT_NEAR(2, pos().y, 1e-4f);
  EXPECT_NEAR(at.z + 5, pos().z, 1e-3f);
  EXPECT_EQ(Quaternion::identity(), car->transform()->rotation());
  EXPECT_NEAR(10, body().velocity().z, 0.05f);
  EXPECT_NEAR(0, body().angularVelocity().magnitude(), 1e-4f);
}

TEST_F(CarController, TheStopResetWaitsForTheRunAndNeedsTheRoadPool) {
  Build(false);  // no road pool: no highway rules
  StartRun();
  Teleport({-4, 0.5f, 30}, Vector3::zero());
  Frames(3);
  EXPECT_NEAR(-4, pos().x, 0.05f);

  run->gameStarted = false;
  cc->useHelpersForHighway = true;
  cc->roadPooling = GameObject::Create("Pool")->AddComponent<ZEP_RoadPooling>();
  Frames(3);
  EXPECT_NEAR(-4, pos().x, 0.05f);  // not before the run has started
  run->gameStarted = true;
  Frames(1);
  EXPECT_NEAR(0, pos().x, 1e-4f);
}

TEST_F(CarController, ACarBeyondTheSideLimitSlidesBackAndDoesNotSteerUntilInside) {
  Build();
  StartRun();
  DriveOff();
  const float z = pos().z;
  Teleport({9, pos().y, z}, {3, 0, 20});
  cc->FrontLeftWheelCollider->setSteerAngle(0);
  cc->FrontRightWheelCollider->setSteerAngle(0);
  cc->steerInput = -1;  // towards the centre
  Frames(1);
  EXPECT_LT(std::fabs(body().velocity().x), 0.5f);  // the sideways speed is gone
  EXPECT_NEAR(9 + (7.35f - 9) * 0.1f, pos().x, 0.05f);

  int outside = 0;
  while (pos().x >= 7.5f && outside < 200) {
    EXPECT_EQ(0, cc->FrontLeftWheelCollider->steerAngle()) << "x " << pos().x;
    EXPECT_EQ(0, cc->FrontRightWheelCollider->steerAngle());
    EXPECT_LT(std::fabs(body().velocity().x), 0.5f);
    Frames(1);
    ++outside;
  }
  ASSERT_LT(outside, 200);
  EXPECT_GT(pos().x, 7.3f);  // it slid back to the limit, it did not jump
  Frames(1);
  EXPECT_LT(cc->FrontLeftWheelCollider->steerAngle(), -10);
  EXPECT_GT(std::fabs(body().velocity().z), 15);  // it kept its forward speed meanwhile

  // Mirrored on the left side.
  Teleport({-9, pos().y, pos().z}, {-3, 0, 20});
  Frames(1);
  EXPECT_NEAR(-9 + (-7.35f + 9) * 0.1f, pos().x, 0.05f);
  EXPECT_LT(std::fabs(body().velocity().x), 0.5f);
}

// Sliding back from beyond the side limit, the car keeps covering the ground of its forward
// speed: the clamp moves it sideways from where it was simulated to, not from the pose it is
// shown at between two steps (up to a step behind).
TEST_F(CarController, ACarSlidingBackFromTheSideLimitKeepsCoveringItsSpeedsGround) {
  Build();
  StartRun();
  DriveOff();
  Teleport({9.5f, pos().y, pos().z}, {0, 0, 30});
  Frames(1);
  const float z0 = pos().z, t0 = physicsSeconds();
  double speedSum = 0;
  int frames = 0;
  while (pos().x > 7.6f && frames < 300) {
    Frames(1);
    speedSum += body().velocity().z;
    ++frames;
  }
  ASSERT_GT(frames, 5);
  const float covered = pos().z - z0, seconds = physicsSeconds() - t0;
  EXPECT_NEAR(covered / seconds, speedSum / frames, 0.05 * speedSum / frames) << frames << " frames beyond the limit";
}

TEST_F(CarController, RoadSideEffectsFollowTheCarOverTheEdge) {
  Build();
  StartRun();
  DriveOff();
  Teleport({7.2f, pos().y, pos().z}, {0, 0, 20});
  cc->steerInput = 0;
  Frames(FramesFor(2.6f));
  EXPECT_TRUE(car->particleRight->activeSelf());
  EXPECT_TRUE(car->roadSide->isPlaying());
  Teleport({0, pos().y, pos().z}, {0, 0, 20});
  Frames(FramesFor(0.6f));
  EXPECT_FALSE(car->particleRight->activeSelf());
  EXPECT_FALSE(car->roadSide->isPlaying());
}

Renderer* BodyRenderer(ZEP_PlayerHandler* car) { return car->carBody->GetComponent<Renderer>(); }

TEST_F(CarController, ACarFacingBackwardsIsTurnedAroundAfterOneAndAHalfSecondsAndBlinks) {
  Build();
  StartRun();
  DriveOff(6);  // past the blink that follows the start
  cc->gasInput = 0;
  // Rolling backwards at 10 m/s: too fast for the tip-over reset, so only the correction runs.
  Teleport({0, pos().y, pos().z}, {0, 0, 10}, Quaternion::Euler(0, 180, 0));
  Frames(1);
  ASSERT_TRUE(cc->rotCorrection);
  const float from = physicsSeconds();
  ASSERT_TRUE(FramesUntil([&] { return !cc->rotCorrection; }, 200));
  EXPECT_NEAR(1.5f, physicsSeconds() - from, 0.1f);
  Vector3 e = car->transform()->eulerAngles();
  EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, e.y)), 3);
  EXPECT_NEAR(5, body().velocity().z, 0.5f);

  // The blink: standard materials, alpha 1 and 0.3 by turns every 0.1 s, then unlit after 4 s.
  EXPECT_EQ(car->standardMaterial, BodyRenderer(car)->sharedMaterial());
  EXPECT_EQ(car->standardWheelMat, car->wheel[0]->GetComponent<Renderer>()->sharedMaterial());
  std::vector<float> alphas;
  for (int i = 0; i < 60 * 3; ++i) {
    Frames(1);
    float a = car->standardMaterial->color().a;
    if (alphas.empty() || alphas.back() != a) alphas.push_back(a);
  }
  ASSERT_GE(alphas.size(), 20u);
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_NE(alphas[i], alphas[i - 1]);
  EXPECT_EQ(car->standardMaterial, BodyRenderer(car)->sharedMaterial());  // 3 s: still blinking
  Frames(66);  // 4.1 s of real time since the reset (the time scale does not count)
  EXPECT_EQ(car->unlitMaterial, BodyRenderer(car)->sharedMaterial());
  EXPECT_EQ(car->unlitWheelMat, car->wheel[3]->GetComponent<Renderer>()->sharedMaterial());
}

TEST_F(CarController, AnUpsideDownCarAtRestIsSetUprightFasterWhenTheTipOverResetHelps) {
  Build();
  StartRun();
  DriveOff();
  run->gameStarted = false;  // keeps the stop reset out of it: the car will lie still
  Teleport({0, 1.6f, pos().z}, Vector3::zero(), Quaternion::Euler(0, 0, 180));
  Frames(1);
  ASSERT_TRUE(cc->rotCorrection);
  const float from = physicsSeconds();
  ASSERT_TRUE(FramesUntil([&] { return !cc->rotCorrection; }, 200));
  EXPECT_NEAR(1.0f, physicsSeconds() - from, 0.1f);
  EXPECT_LT(Quaternion::Angle(car->transform()->rotation(), Quaternion::identity()), 3);
  EXPECT_NEAR(5, body().velocity().z, 0.5f);
  EXPECT_EQ(car->standardMaterial, BodyRenderer(car)->sharedMaterial());

  // Without the package's automatic reset the correction waits.
  CarSettings::Instance().autoReset = false;
  Teleport({0, 1.6f, pos().z}, {0, 0, 10}, Quaternion::Euler(0, 0, 180));
  Frames(FramesFor(2));
  EXPECT_TRUE(cc->rotCorrection);
}

TEST_F(CarController, BrakesDoNothingBelowTheMinimumSpeedOnTheHighway) {
  Build();
  StartRun();
  DriveOff();
  auto brakeFrom = [&](float kmh, bool helpers, float seconds) {
    cc->useHelpersForHighway = helpers;
    cc->gasInput = 0;
    cc->brakeInput = 1;
    Teleport({0, pos().y, pos().z}, {0, 0, kmh / 3.6f});
    bool anyBrake = false;
    for (int i = FramesFor(seconds); i > 0; --i) {
      Frames(1);
      for (auto* w : cc->AllWheels()) anyBrake |= w->brakeTorque() > 0;
    }
    return std::make_pair(anyBrake, body().velocity().z * 3.6f);
  };
  auto [braked15, after15] = brakeFrom(15, true, 1);
  EXPECT_FALSE(braked15);
  EXPECT_GT(after15, 13);
  auto [braked40, after40] = brakeFrom(40, true, 0.5f);
  EXPECT_TRUE(braked40);
  EXPECT_LT(after40, 30);
  auto [braked15off, after15off] = brakeFrom(15, false, 1);  // without the highway helpers
  EXPECT_TRUE(braked15off);
  EXPECT_LT(after15off, 8);
}

TEST_F(CarController, ThePulledAwayCarReachesTheLevelSpeedAndStopsHard) {
  Build();
  StartRun();
  DriveOff(1);
  const float t0 = physicsSeconds();
  const float v0 = body().velocity().z;
  ASSERT_TRUE(FramesUntil([&] { return body().velocity().z * 3.6f > 90; }, 60 * 30));
  const float accel = (body().velocity().z - v0) / (physicsSeconds() - t0);
  EXPECT_GT(accel, 2.0f);
  EXPECT_LT(accel, 6);
  Frames(FramesFor(3));
  EXPECT_NEAR(100, cc->speed, 5);  // level 0's top speed
  EXPECT_NEAR(0.45f, pos().y, 0.1f);  // on its springs on the road

  cc->gasInput = 0;
  cc->brakeInput = 1;
  const float b0 = physicsSeconds();
  const float s0 = body().velocity().z;
  ASSERT_TRUE(FramesUntil([&] { return body().velocity().z * 3.6f < 30; }, 60 * 10));
  const float decel = (s0 - body().velocity().z) / (physicsSeconds() - b0);
  EXPECT_GT(decel, 6);
  EXPECT_LT(decel, 11);
}

TEST_F(CarController, OnlineANetworkedCarReadsOneUntilTheRoomStartsThenPastZ25) {
  MainMenuController::isOnline = true;
  Build(true, false);
  PlaceCar({0, 0.5f, 0});
  Frames(1);
  Teleport({0, pos().y, 0}, {0, 0, 10});
  cc->gasInput = 1;
  Frames(2);
  EXPECT_FLOAT_EQ(1, cc->speed);
  for (auto* w : cc->AllWheels()) EXPECT_EQ(0, w->motorTorque());  // no drive before the start

  room->gameStarted = true;
  Frames(1);
  EXPECT_FLOAT_EQ(1, cc->speed);  // keeps its value until past z 25
  ASSERT_TRUE(FramesUntil([&] { return pos().z > 25.5f; }, 600));
  Frames(1);
  EXPECT_NEAR(body().velocity().magnitude() * 3.6f, cc->speed, 2);
  MainMenuController::isOnline = false;
}

TEST_F(CarController, EngineMessagesSwitchControlEngineAndLights) {
  Build();
  StartRun();
  DriveOff(1);
  GameObject* go = cc->gameObject();
  go->SendMessage("DisableController", {}, false);
  Frames(1);
  EXPECT_FALSE(cc->canControl);
  EXPECT_EQ(CarControllerV3::IndicatorsOn::All, cc->indicatorsOn);
  EXPECT_EQ(0, cc->gasInput);
  EXPECT_EQ(1, cc->handbrakeInput);
  go->SendMessage("EnableController", {}, false);
  EXPECT_TRUE(cc->canControl);
  EXPECT_EQ(CarControllerV3::IndicatorsOn::Off, cc->indicatorsOn);

  go->SendMessage("DisableEngine", {}, false);
  EXPECT_FALSE(cc->engineRunning);
  EXPECT_EQ(0, cc->fuelInput);
  go->SendMessage("EnableEngine", {}, false);
  Frames(FramesFor(1.1f));
  EXPECT_TRUE(cc->engineRunning);
  EXPECT_EQ(1, cc->fuelInput);
  go->SendMessage("EnableLights", {}, false);
  EXPECT_TRUE(cc->lowBeamHeadLightsOn);
}

TEST_F(CarController, BadNumbersAndAStandstillNeverGiveABadPose) {
  Build();
  StartRun();
  DriveOff();
  // Standing with the steering held: the smoothing would divide by a zero speed.
  run->gameStarted = false;  // the car may stand
  cc->steerInput = 1;
  cc->processedSteerInput = 0;
  Teleport({0, pos().y, pos().z}, Vector3::zero());
  Frames(2);
  EXPECT_TRUE(std::isfinite(cc->processedSteerInput));
  EXPECT_FLOAT_EQ(1, cc->processedSteerInput);

  run->gameStarted = true;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 120; ++i) {
    cc->steerInput = i % 2 ? nan : -inf;
    cc->gasInput = inf;
    cc->brakeInput = nan;
    cc->highVelocity(nan);
    Frames(1);
    ASSERT_TRUE(Finite(pos())) << "frame " << i;
    ASSERT_TRUE(Finite(body().velocity()));
    ASSERT_TRUE(std::isfinite(cc->speed));
    ASSERT_TRUE(std::isfinite(car->speed));
  }
  EXPECT_TRUE(std::isfinite(ZEP_PlayerHandler::totalEnergy));
}

}  // namespace
}  // namespace cartest
