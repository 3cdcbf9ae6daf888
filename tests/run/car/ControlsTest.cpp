// The touch and tilt controls: the three schemes' layouts, steering by buttons or by tilt, and
// what reaches the car controllers.
#include "platform/engine/Application.h"
#include "platform/ui/widgets/UIWidget.h"
#include "run/PlayerCarFixture.h"
#include "run/car/QVD_MobileButtons.h"
#include "run/car/QVD_UIController.h"
#include "run/car/ZEP_ControllerType.h"
#include "scenes/templates/TouchControls.h"

namespace cartest {
namespace {

// Tests call StartWithScheme first, because mb stays null until it has built the touch controls.
// The screen size is set before the base set-up and must stay at 1280 x 720, since Press converts
// button places with half of each number.
class Controls : public CarWorld {
 protected:
  void SetUp() override {
    Screen::width = 1280;
    Screen::height = 720;
    CarWorld::SetUp();
  }
  void TearDown() override {
    // Both values are global and outlive a test: one test switches the platform to Android and the
    // gyro test ends on a tilt that is no number. They are put back here for the next test.
    Application::platform = "LinuxPlayer";
    Input::SetAcceleration({});
    CarWorld::TearDown();
  }
  // The scene with the controls, then the run (the car applies the stored scheme when made).
  void StartWithScheme(const char* scheme) {
    if (scheme) PlayerPrefs::SetString("ControllerType", scheme);
    Build();
    mb = scenes::BuildTouchControls()->GetComponent<QVD_MobileButtons>();
    StartRun();
    Frames(2);
  }
  static Vector3 At(const Ref<QVD_UIController>& b) { return b->transform()->localPosition(); }
  static float Alpha(const Ref<QVD_UIController>& b) { return b->GetComponent<UIWidget>()->alpha(); }
  static bool Shown(const Ref<QVD_UIController>& b) { return b->gameObject()->activeSelf(); }
  // A finger on a button, at its place on the 1280 x 720 screen.
  void Press(const Ref<QVD_UIController>& b, int finger = 0) {
    // Button positions count from the middle of the screen, touches from its corner, so half the
    // screen is added: a button at (500, -250) is touched at (1140, 110).
    Vector3 p = At(b);
    Input::PressTouch(finger, {p.x + 640, p.y + 360});
  }

  QVD_MobileButtons* mb = nullptr;
};

TEST_F(Controls, TheStoredSchemeIsAppliedWhenTheCarIsMade) {
  struct {
    const char* stored;
    bool accelerometer, wheel;
  } cases[] = {{"Auto", true, false}, {"Gyro", false, true}, {"Manual", false, false}, {nullptr, false, false}};
  for (auto& c : cases) {
    CarWorld::SetUp();  // a fresh engine and data folder
    // Both flags start true, so a false expected below must have been written by the scheme and
    // cannot be a leftover.
    CarSettings::Instance().useAccelerometerForSteering = true;
    CarSettings::Instance().useSteeringWheelForSteering = true;
    StartWithScheme(c.stored);
    EXPECT_EQ(c.accelerometer, CarSettings::Instance().useAccelerometerForSteering) << (c.stored ? c.stored : "none");
    EXPECT_EQ(c.wheel, CarSettings::Instance().useSteeringWheelForSteering) << (c.stored ? c.stored : "none");
  }
}

TEST_F(Controls, EachSchemeLaysOutTheButtonsAndSwitchingBackRestoresThem) {
  StartWithScheme("Manual");
  const Vector3 gas = At(mb->gasButton), brake = At(mb->brakeButton), left = At(mb->leftButton),
                right = At(mb->rightButton);

  mb->ChangeController(1);  // auto gas
  Frames(FramesFor(0.5f));
  // The gas is parked far outside the screen, whose edges are 640 and 360 from the middle, so no
  // finger can reach it while the scheme itself holds it pressed.
  EXPECT_EQ(Vector3(2000, 2000, 0), At(mb->gasButton));
  EXPECT_EQ(gas, At(mb->rightButton));  // right where the gas was
  EXPECT_EQ(left, At(mb->leftButton));
  // The brake is hidden by alpha and stays active, because an inactive button would take no
  // touches; the gyro test brakes with it in this state.
  EXPECT_EQ(0, Alpha(mb->brakeButton));
  EXPECT_TRUE(Shown(mb->brakeButton));
  EXPECT_TRUE(mb->brakeButton2->activeSelf());
  EXPECT_TRUE(mb->downLeftGroup->activeSelf());
  EXPECT_TRUE(mb->gasButton->pressing);
  EXPECT_NEAR(1, cc->gasInput, 1e-4f);  // gas held for the driver

  mb->ChangeController(2);  // gyro
  Frames(2);
  EXPECT_FALSE(Shown(mb->leftButton));
  EXPECT_FALSE(Shown(mb->rightButton));
  EXPECT_EQ(0, Alpha(mb->brakeButton));
  EXPECT_TRUE(mb->brakeButton2->activeSelf());
  EXPECT_EQ(Vector3(2000, 2000, 0), At(mb->gasButton));
  // The gyro scheme turns this flag off although it steers by tilt; the flag it leaves on is
  // useSteeringWheelForSteering, as in the cases above.
  EXPECT_FALSE(CarSettings::Instance().useAccelerometerForSteering);

  mb->ChangeController(0);  // manual again
  Frames(FramesFor(0.5f));
  // The right button stood on the gas button's place until now, so these checks fail if manual
  // keeps the current places instead of going back to the original ones.
  EXPECT_EQ(gas, At(mb->gasButton));
  EXPECT_EQ(brake, At(mb->brakeButton));
  EXPECT_EQ(left, At(mb->leftButton));
  EXPECT_EQ(right, At(mb->rightButton));
  EXPECT_EQ(1, Alpha(mb->brakeButton));
  EXPECT_FALSE(mb->brakeButton2->activeSelf());
  EXPECT_TRUE(Shown(mb->leftButton) && Shown(mb->rightButton));
  // Nobody holds the gas any more: the automatic schemes' hold is let go.
  EXPECT_FALSE(mb->gasButton->pressing);
  EXPECT_EQ(0, cc->gasInput);
}

TEST_F(Controls, ButtonsSteerAndPedalByTouch) {
  StartWithScheme("Manual");
  Press(mb->rightButton);
  Frames(5);
  EXPECT_TRUE(mb->rightButton->pressing);
  EXPECT_GT(cc->steerInput, 0.2f);
  EXPECT_LT(cc->steerInput, 1);  // it ramps at the package's rate
  Frames(30);
  EXPECT_FLOAT_EQ(1, cc->steerInput);
  Input::ReleaseTouch(0);
  // Twelve frames are 0.2 s at 60 a second, so the input drops by at least 5 a second.
  Frames(12);
  EXPECT_FLOAT_EQ(0, cc->steerInput);  // and falls back faster

  Press(mb->leftButton, 1);
  Press(mb->gasButton, 2);
  Frames(30);
  EXPECT_FLOAT_EQ(-1, cc->steerInput);
  EXPECT_FLOAT_EQ(1, cc->gasInput);
  Input::ReleaseTouch(1);
  Input::ReleaseTouch(2);
  Frames(1);
}

TEST_F(Controls, GyroSteersByTiltAndItsInvisibleBrakeStillBrakes) {
  StartWithScheme("Gyro");
  Input::SetAcceleration({0.2f, -1, 0});
  Frames(2);
  EXPECT_NEAR(0.2f * CarSettings::Instance().gyroSensitivity, cc->steerInput, 1e-4f);
  Input::SetAcceleration({-0.1f, -1, 0});
  // One frame is enough for the sign to turn: the tilt is multiplied by gyroSensitivity and set
  // directly, without the ramp the buttons have.
  Frames(1);
  EXPECT_NEAR(-0.1f * CarSettings::Instance().gyroSensitivity, cc->steerInput, 1e-4f);

  Press(mb->brakeButton);
  Frames(30);
  EXPECT_FLOAT_EQ(1, cc->brakeInput);
  Input::ReleaseTouch(0);
  Frames(1);

  // A tilt reading that is no number steers nowhere.
  Input::SetAcceleration({std::numeric_limits<float>::quiet_NaN(), -1, 0});
  Frames(2);
  EXPECT_EQ(0, cc->steerInput);
}

TEST_F(Controls, NitrousBoostAndOnlyControllableCarsGetInput) {
  StartWithScheme("Manual");
  EXPECT_EQ(1, cc->boostInput);
  mb->NOSButton->pressing = true;
  Frames(30);
  EXPECT_FLOAT_EQ(2.5f, cc->boostInput);
  mb->NOSButton->pressing = false;
  Frames(30);
  EXPECT_FLOAT_EQ(1, cc->boostInput);

  cc->gameObject()->SendMessage("DisableController", {}, false);
  // Thirty frames of held gas bring the input to 1 in the touch test, so a 0 here comes from the
  // lost control and not from a slow ramp.
  mb->gasButton->pressing = true;
  Frames(30);
  EXPECT_EQ(0, cc->gasInput);  // the run is over: the car takes nothing
}

TEST_F(Controls, TheAxesArePublishedOnTheDeviceOnly) {
  StartWithScheme("Manual");
  mb->gasButton->pressing = true;
  mb->leftButton->pressing = true;
  Frames(30);
  // HasAxis is asked because a value of 0 could not tell a missing axis from one at rest.
  EXPECT_FALSE(VirtualInput::HasAxis("Vertical"));
  Application::platform = "Android";
  Frames(1);
  EXPECT_FLOAT_EQ(1, VirtualInput::GetAxis("Vertical"));
  EXPECT_FLOAT_EQ(-1, VirtualInput::GetAxis("Horizontal"));
}

TEST_F(Controls, WithoutTheMobileControlTypeOnlyNitrousStays) {
  // The type is set before the controls are built, so they come up with it and end with their own
  // component switched off.
  CarSettings::Instance().controllerType = CarSettings::ControllerType::Keyboard;
  StartWithScheme("Manual");
  EXPECT_FALSE(Shown(mb->gasButton));
  EXPECT_FALSE(Shown(mb->brakeButton));
  EXPECT_FALSE(Shown(mb->leftButton));
  EXPECT_FALSE(mb->gearButton->activeSelf());
  EXPECT_TRUE(Shown(mb->NOSButton));
  EXPECT_FALSE(mb->enabled());
}

TEST_F(Controls, ASchemeButtonLightsWhenTheStoredSchemeIsTheChosenOne) {
  Build();
  GameObject* go = GameObject::Create("GyroButton");
  go->AddComponent<UI2DSprite>();
  auto* highlight = go->AddComponent<ZEP_ControllerType>();
  highlight->enabledTexture = std::make_shared<Sprite>();
  highlight->defaultTexture = std::make_shared<Sprite>();
  PlayerPrefs::SetString("ControllerType", "Gyro");
  highlight->Gyro();
  // Gyro() selects the enum value accelerometer, while the stored text for the same scheme is
  // Gyro.
  EXPECT_EQ(ZEP_ControllerType::controllerType::accelerometer, ZEP_ControllerType::_controllerType);
  EXPECT_EQ(highlight->enabledTexture, highlight->sprite->sprite2D());
  highlight->Autogas();
  EXPECT_EQ(highlight->defaultTexture, highlight->sprite->sprite2D());
}

}  // namespace
}  // namespace cartest
