/*
 * Checks the controller of a car driven by its inputs: speed, gears, braking, steering, boost,
 * input schemes, sounds and the refusal of non-finite numbers. Most tests build a car, wait in
 * Ready for a running engine and settled springs, write inputs as plain fields, step frames and
 * compare what the controller and the body report. Written inputs last from frame to frame because
 * the fixture picks the touch scheme, which leaves them alone. Where a value must match exactly, a
 * test sets the velocity and calls EngineStep itself, as a stepped frame would move the body
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "VehicleFixture.h"

using namespace eng;
using vehicletest::VehicleTest;

namespace {

using CarController = VehicleTest;

TEST_F(CarController, ThePackageDefaultsShapeTheCar) {
  auto* car = MakeCar();
  EXPECT_EQ(car->wheelTypeChoise, CarControllerV3::WheelType::RWD);
  EXPECT_EQ(car->engineTorque, 3000);
  EXPECT_EQ(car->maxspeed, 220);
  EXPECT_EQ(car->steerAngle, 40);
  EXPECT_EQ(car->highspeedsteerAngle, 15);
  EXPECT_EQ(car->highspeedsteerAngleAtspeed, 100);
  EXPECT_EQ(car->totalGears, 6);
  EXPECT_EQ(car->boostInput, 1);
  EXPECT_TRUE(car->canControl);
  EXPECT_TRUE(car->ABS && car->TCS && car->ESP && car->steeringHelper && car->tractionHelper);
  EXPECT_EQ(car->rigid.get(), car->GetComponent<Rigidbody>());
  EXPECT_NEAR(car->rigid->drag(), 0.025f, 1e-6f);
  // The generated gearbox covers the speed range, lower gears pulling harder.
  ASSERT_EQ(car->gears.size(), 6u);
  EXPECT_NEAR(car->gears.back().maxSpeed, 220, 1e-3f);
  for (size_t i = 1; i < car->gears.size(); ++i) {
    EXPECT_LT(car->gears[i].maxRatio, car->gears[i - 1].maxRatio);
    EXPECT_GT(car->gears[i].targetSpeedForNextGear, car->gears[i - 1].targetSpeedForNextGear);
  }
  EXPECT_GT(car->gears[0].torqueCurve.Evaluate(0), car->gears[5].torqueCurve.Evaluate(0));
  EXPECT_EQ(car->gears[0].torqueCurve.Evaluate(100), 0);  // first gear is spent by 100 km/h
  // The engine starts by itself after its start routine.
  EXPECT_FALSE(car->engineRunning);
  EXPECT_TRUE(car->engineStarting);
  Ready(car);
  EXPECT_TRUE(car->engineRunning);
}

TEST_F(CarController, SpeedIsTheBodysSpeedInKilometresPerHour) {
  auto* car = MakeCar();
  Ready(car);
  // The length of the whole vector counts, without a sign: {0, -2, -5} is 5.39 m/s, so 19.4 km/h.
  for (Vector3 v : {Vector3{0, 0, 10}, Vector3{3, 0, 20}, Vector3{0, -2, -5}}) {
    car->rigid->setVelocity(v);
    car->EngineStep();
    EXPECT_FLOAT_EQ(car->speed, v.magnitude() * 3.6f);
  }
  // And on the move: each physics step starts from the body's speed of that moment.
  car->gasInput = 1;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    // The controller read the body's velocity at the start of the step and the step then changed
    // it, so the two differ by about one step's acceleration; the EngineStep after the loop closes
    // that gap.
    EXPECT_NEAR(car->speed, car->rigid->velocity().magnitude() * 3.6f, 2.0f);
  }
  car->EngineStep();
  EXPECT_FLOAT_EQ(car->speed, car->rigid->velocity().magnitude() * 3.6f);
}

TEST_F(CarController, FullGasForAKilometreReachesTheTopSpeedThroughSixGears) {
  auto* car = MakeCar();
  Ready(car);
  car->gasInput = 1;
  float top = 0;
  std::vector<int> gearsSeen{car->currentGear};
  int shiftFrames = 0, shifts = 0;
  bool wasChanging = false;
  const float start = car->transform()->position().z;
  ASSERT_TRUE(FramesUntil(
      [&] {
        // The condition also samples the run, so it counts on being called once per frame:
        // shiftFrames then measures time, and shifts counts the moments changingGear turns true.
        top = std::max(top, car->speed);
        if (car->currentGear != gearsSeen.back()) gearsSeen.push_back(car->currentGear);
        if (car->changingGear) ++shiftFrames;
        if (car->changingGear && !wasChanging) ++shifts;
        wasChanging = car->changingGear;
        return car->transform()->position().z - start >= 1000;
      },
      60 * 90));
  EXPECT_GT(top, car->maxspeed * 0.92f);
  EXPECT_LT(top, car->maxspeed * 1.02f);
  EXPECT_NEAR(car->transform()->position().x, 0, 0.5f);
  // A gear is recorded when it differs from the last one, so a skipped gear or a shift back down
  // would break this sequence.
  EXPECT_EQ(gearsSeen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Each shift takes the shifting delay (0.35 s at 60 frames a second).
  ASSERT_EQ(shifts, 5);
  EXPECT_NEAR(shiftFrames / 5.0f, 0.35f * 60, 1.5f);
  // The top speed holds: the torque stops at maxspeed.
  Frames(300);
  EXPECT_LT(car->speed, car->maxspeed * 1.02f);
  EXPECT_GT(car->speed, car->maxspeed * 0.9f);
  EXPECT_FALSE(car->cutGas);  // the revolutions stay below the limiter in top gear
  EXPECT_GT(car->engineRPM, car->maxEngineRPM * 0.8f);
}

TEST_F(CarController, TheEngineMessagesSwitchControlLightsAndEngine) {
  auto* car = MakeCar();
  Ready(car);
  GameObject* go = car->gameObject();
  car->gasInput = 1;
  car->boostInput = 2.5f;
  go->SendMessage("DisableController", {}, false);
  EXPECT_FALSE(car->canControl);
  EXPECT_EQ(car->indicatorsOn, CarControllerV3::IndicatorsOn::All);
  Frames(1);
  EXPECT_EQ(car->gasInput, 0);
  EXPECT_EQ(car->brakeInput, 0);
  EXPECT_EQ(car->handbrakeInput, 1);
  EXPECT_EQ(car->boostInput, 1);
  go->SendMessage("EnableController", {}, false);
  EXPECT_TRUE(car->canControl);
  EXPECT_EQ(car->indicatorsOn, CarControllerV3::IndicatorsOn::Off);
  go->SendMessage("EnableLights", {}, false);
  EXPECT_TRUE(car->lowBeamHeadLightsOn);

  // The frame without control left the handbrake on and the gas at 0, and the touch scheme
  // restores neither, so both are set by hand; else the still car below would prove nothing about
  // the engine.
  car->handbrakeInput = 0;
  car->gasInput = 1;
  go->SendMessage("DisableEngine", {}, false);
  EXPECT_EQ(car->fuelInput, 0);
  EXPECT_FALSE(car->engineRunning);
  Frames(60);
  EXPECT_LT(car->speed, 1);  // no engine, no drive
  go->SendMessage("EnableEngine", {}, false);
  EXPECT_TRUE(car->engineStarting);
  Frames(150);
  EXPECT_TRUE(car->engineRunning);
  EXPECT_GT(car->speed, 10);
}

TEST_F(CarController, ABSStopsShorterThanLockedWheels) {
  // Returns the braking distance from 25 m/s for a fresh car. Its checks are EXPECT, as ASSERT
  // returns without a value and does not compile in a lambda that returns a float. The two cars
  // run one after the other, on opposite sides of the road.
  auto stop = [&](bool abs) {
    auto* car = MakeCar({abs ? -6.0f : 6.0f, 0.4f, 0});
    car->ABS = abs;
    // Off so that the difference in distance comes from ABS alone.
    car->ESP = false;
    Ready(car);
    car->rigid->setVelocity({0, 0, 25});
    for (auto* w : car->AllWheels()) w->setMotorTorque(0);
    Frames(2);
    car->brakeInput = 1;
    const float z0 = car->transform()->position().z;
    bool actedAbs = false;
    int frames = 0, locked = 0;
    EXPECT_TRUE(FramesUntil(
        [&] {
          actedAbs |= car->ABSAct;
          WheelHit hit;
          ++frames;
          // GetGroundHit comes first because hit means something only when the wheel touches the
          // ground. A slip near -1 means the wheel is barely turning while the car slides on.
          if (car->FrontLeftWheelCollider->GetGroundHit(hit) && hit.forwardSlip < -0.9f) ++locked;
          return car->speed < 1;
        },
        600));
    EXPECT_EQ(actedAbs, abs);
    // ABS lets a locking wheel roll again; without it the wheel stays locked.
    if (abs)
      EXPECT_LT(locked, frames / 2);
    else
      EXPECT_GT(locked, frames * 3 / 4);
    const float d = car->transform()->position().z - z0;
    Destroy(car->gameObject());
    Frames(1);
    return d;
  };
  const float withAbs = stop(true);
  const float locked = stop(false);
  // At least 15 % shorter: 40 m with locked wheels would need less than 34 m with ABS.
  EXPECT_LT(withAbs, locked * 0.85f);
}

TEST_F(CarController, SteeringNarrowsWithSpeedAndTurnsTheCar) {
  auto* car = MakeCar();
  Ready(car);
  car->rigid->setVelocity({0, 0, 100 / 3.6f});
  car->EngineStep();
  EXPECT_NEAR(car->steerAngle, 15, 0.01f);
  car->rigid->setVelocity({0, 0, 50 / 3.6f});
  car->EngineStep();
  // Halfway to the 100 km/h at which the angle reaches 15, it is halfway down from 40: 40 - 25 *
  // 0.5 = 27.5.
  EXPECT_NEAR(car->steerAngle, 27.5f, 0.01f);
  car->gasInput = 0.3f;
  car->steerInput = 0.5f;
  Frames(60);
  EXPECT_NEAR(car->FrontLeftWheelCollider->steerAngle(), car->steerAngle * 0.5f, 1.0f);
  EXPECT_GT(car->rigid->angularVelocity().y, 0.2f);  // turning right
  const float heading = car->transform()->eulerAngles().y;
  EXPECT_GT(heading, 10);
  // Yaw is read as 0 to 360, so a left turn would show as, say, 350 and fail here.
  EXPECT_LT(heading, 180);
  // The wheel meshes follow the colliders' poses.
  Vector3 pos;
  Quaternion rot;
  car->FrontLeftWheelCollider->GetWorldPose(pos, rot);
  EXPECT_TRUE(car->FrontLeftWheelTransform->position() == pos);
}

TEST_F(CarController, NitrousBoostsWhileItLastsThenRefills) {
  auto* car = MakeCar();
  Ready(car);
  car->gasInput = 1;
  car->boostInput = 2.5f;
  Frames(60);  // one second of boost
  EXPECT_TRUE(car->usingNOS);
  EXPECT_NEAR(car->NoS, 100 - 25, 1.0f);
  // At 25 a second the full 100 lasts about four seconds, so after five in all the boost has cut
  // out although the input still asks for it.
  Frames(60 * 4);
  EXPECT_LE(car->NoS, 5);
  EXPECT_FALSE(car->usingNOS);
  car->boostInput = 1;
  const float empty = car->NoS;
  Frames(60 * 5);
  EXPECT_EQ(car->NoS, empty);  // resting before it refills
  Frames(60 * 8);
  EXPECT_GT(car->NoS, empty + 20);
}

TEST_F(CarController, TheKeyboardSchemeReadsTheVirtualAxes) {
  // The settings are a shared instance; the fixture's TearDown puts them back for the next test.
  CarSettings::Instance().controllerType = CarSettings::ControllerType::Keyboard;
  auto* car = MakeCar();
  Ready(car);
  VirtualInput::SetAxis("Vertical", 1);
  VirtualInput::SetAxis("Horizontal", -0.5f);
  Frames(1);
  EXPECT_EQ(car->gasInput, 1);
  EXPECT_EQ(car->brakeInput, 0);
  EXPECT_EQ(car->steerInput, -0.5f);
  VirtualInput::SetAxis("Vertical", -3);  // clamped
  Frames(1);
  EXPECT_EQ(car->gasInput, 0);
  EXPECT_EQ(car->brakeInput, 1);
  // Unpublished axes fall back to the engine's input (nothing pressed here).
  VirtualInput::ClearAll();
  Frames(1);
  EXPECT_EQ(car->brakeInput, 0);
  EXPECT_EQ(car->steerInput, 0);
  // In the touch scheme the controller leaves its inputs to the touch controls.
  CarSettings::Instance().controllerType = CarSettings::ControllerType::Mobile;
  car->gasInput = 0.7f;
  VirtualInput::SetAxis("Vertical", -1);
  Frames(1);
  EXPECT_EQ(car->gasInput, 0.7f);
}

TEST_F(CarController, NonFiniteInputsAreRefusedAndTheCarDrivesOn) {
  auto* car = MakeCar();
  Ready(car);
  car->gasInput = 0.5f;
  // These frames give the controller a good 0.5 to return to when the NaN is refused.
  Frames(30);
  LogCapture log;
  car->gasInput = std::numeric_limits<float>::quiet_NaN();
  car->steerInput = std::numeric_limits<float>::infinity();
  car->maxspeed = std::numeric_limits<float>::quiet_NaN();
  VirtualInput::SetAxis("Horizontal", std::numeric_limits<float>::quiet_NaN());
  Frames(30);
  EXPECT_TRUE(log.Contains("CarControllerV3: refused a non-finite gasInput on 'Car'")) << log.Joined();
  EXPECT_TRUE(log.Contains("refused a non-finite steerInput"));
  EXPECT_TRUE(log.Contains("refused a non-finite maxspeed"));
  EXPECT_TRUE(log.Contains("VirtualInput: refused a non-finite value for the axis \"Horizontal\""));
  EXPECT_EQ(car->gasInput, 0.5f);
  EXPECT_EQ(car->maxspeed, 220);
  // A NaN that got into the body would stay, since sums with NaN are NaN; the speed check fails on
  // one as well, because no greater-than comparison with NaN holds.
  EXPECT_TRUE(car->rigid->velocity().isFinite());
  EXPECT_GT(car->speed, 5);
}

// What the player sees the car cover matches its speedometer at any frame rate: the car is
// interpolated between physics steps and its controller sets the centre of mass every step.
class CarAtFrameTime : public VehicleTest, public ::testing::WithParamInterface<float> {
 public:
  // googletest sets the parameter before it builds the fixture, so GetParam works in the
  // constructor, and the base needs the frame time there.
  CarAtFrameTime() : VehicleTest(GetParam()) {}
};

TEST_P(CarAtFrameTime, TheGroundCoveredEachSecondIsTheReportedSpeed) {
  auto* car = MakeCar();
  car->rigid->setInterpolation(RigidbodyInterpolation::Interpolate);
  car->maxspeed = 100;
  Ready(car);
  car->gasInput = 1;
  const float dt = GetParam();
  ASSERT_TRUE(FramesUntil([&] { return car->speed > 98; }, static_cast<int>(40 / dt)));
  Frames(static_cast<int>(1 / dt));  // settled at the top speed
  // Rounded, not truncated: 2 / 0.016667 is about 119.998, which a plain cast would turn into 119
  // frames.
  const int frames = static_cast<int>(std::lround(2 / dt));
  const float start = car->transform()->position().z;
  double speedSum = 0;
  for (int i = 0; i < frames; ++i) {
    Frames(1);
    speedSum += car->speed;
  }
  const float metresPerSecond = (car->transform()->position().z - start) / (frames * dt);
  const float reported = static_cast<float>(speedSum / frames) / 3.6f;
  EXPECT_GT(reported, 25.0f);
  EXPECT_NEAR(metresPerSecond, reported, reported * 0.02f) << "frame time " << dt;
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, CarAtFrameTime, ::testing::Values(1.0f / 30, 1.0f / 60, 0.016667f, 1.0f / 90));

}  // namespace

namespace vehicletest {
namespace {

// CarController still names the alias above, seen from this namespace, so googletest gets the same
// fixture class for the whole suite, as it requires.
TEST_F(CarController, GivenClipsTheCarSoundsItsEngineWindAndSkid) {
  // A car without clips makes no sources.
  auto* plain = MakeCar({4, 0.4f, 0});
  EXPECT_FALSE(plain->engineSoundSource);
  EXPECT_EQ(nullptr, plain->transform()->Find("Engine Sound"));

  // MakeCar opens its own build inside this one, and the controller must wake only at the outer
  // EndBuild: the clips have to be set by then for the sources to exist.
  engine().BeginBuild();
  auto* car = MakeCar();
  car->engineClip = AudioClip::Create("engine", 1);
  car->windClip = AudioClip::Create("wind", 1);
  engine().EndBuild();
  ASSERT_TRUE(car->engineSoundSource);
  ASSERT_TRUE(car->windSoundSource);
  EXPECT_FALSE(car->skidSoundSource);
  EXPECT_EQ(car->engineSoundSource->transform()->parent(), car->transform());
  EXPECT_EQ("Engine Sound", car->engineSoundSource->gameObject()->name());
  EXPECT_TRUE(car->engineSoundSource->loop);

  Ready(car);
  const float idle = car->engineSoundSource->pitch();
  car->gasInput = 1;
  Frames(180);
  // The source follows the engine: higher revs, louder with the gas, wind with the speed.
  EXPECT_TRUE(car->engineSoundSource->isPlaying());
  EXPECT_GT(car->engineSoundSource->pitch(), idle);
  EXPECT_FLOAT_EQ(car->engineSoundPitch, car->engineSoundSource->pitch());
  EXPECT_FLOAT_EQ(car->engineSoundVolume, car->engineSoundSource->volume());
  EXPECT_GT(car->windSoundSource->volume(), 0.0f);
}

}  // namespace
}  // namespace vehicletest
