// The pause menu in scene 2: the stored switches and scheme at start, the scheme buttons
// reaching the car's controls, and the back key's steps.
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/scene/AudioListener.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarSettings.h"
#include "run/GameplaySceneFixture.h"
#include "run/InGamePauseMenuManager.h"
#include "run/ZEP_MenuHandlerGameplay.h"
#include "run/ZEP_ResultPanels.h"

using namespace eng;
using testsupport::GameplaySceneTest;

namespace {

// Runs the pause menu inside the loaded gameplay scene and checks it through stored preferences,
// the shared CarSettings, the listener volume and the engine's time scale. Each test calls
// StartRun before pause(), which dereferences the manager's static instance and so needs the scene
// loaded. Preferences meant to affect the start are written before StartRun; later changes go
// through the menu's own handlers or simulated Escape presses.
class PauseMenuTest : public GameplaySceneTest {
 public:
  InGamePauseMenuManager& pause() { return *InGamePauseMenuManager::instance; }
  void StartRun() {
    LoadGameplay();
    // At the run's time scale of 1.2 a frame covers 0.02 s of game time, so 0.2 s is about ten
    // frames, plus the two FramesFor adds.
    Frames(FramesFor(0.2f));  // past the delayed scheme
    ASSERT_TRUE(InGamePauseMenuManager::instance);
  }
  // One frame with the key down and one with it up, so that a following Back() is a new press. The
  // fixed frame counts also work while paused, where FramesFor would divide by a time scale of 0.
  void Back() {
    Input::SetKey(KeyCode::Escape, true);
    Frames(1);
    Input::SetKey(KeyCode::Escape, false);
    Frames(1);
  }
};

TEST_F(PauseMenuTest, FirstStartStoresTheDefaults) {
  PlayerPrefs::DeleteAll();
  StartRun();
  // The fallback of -1 tells a key that was never stored from a stored 0.
  EXPECT_EQ(1, PlayerPrefs::GetInt("EffectsVolume", -1));
  EXPECT_EQ(1, PlayerPrefs::GetInt("MusicsVolume", -1));
  EXPECT_EQ("Manual", PlayerPrefs::GetString("ControllerType"));
  EXPECT_FALSE(CarSettings::Instance().useAccelerometerForSteering);
  EXPECT_FALSE(CarSettings::Instance().useSteeringWheelForSteering);
}

TEST_F(PauseMenuTest, MusicSwitchAppliedLastDecidesTheListener) {
  PlayerPrefs::SetInt("EffectsVolume", 0);
  PlayerPrefs::SetInt("MusicsVolume", 1);
  StartRun();
  // Effects are stored as off and music as on, yet the volume is 1, so the effects switch does not
  // have the last word.
  EXPECT_FLOAT_EQ(1.0f, AudioListener::volume());
  pause().DisableMusicsSound();
  EXPECT_FLOAT_EQ(0.0f, AudioListener::volume());
  EXPECT_EQ(0, PlayerPrefs::GetInt("MusicsVolume"));
  EXPECT_FALSE(pause().musicOn->GetComponent<Image>()->enabled());
  EXPECT_TRUE(pause().musicOff->GetComponent<Image>()->enabled());
}

TEST_F(PauseMenuTest, SchemeButtonsReachTheCarControlsAndAreStored) {
  StartRun();
  struct Case {
    void (InGamePauseMenuManager::*click)();
    bool accel, wheel;
    const char* stored;
  };
  // Manual comes last, after Auto and Gyro have each set a flag, so it also shows that both are
  // cleared again.
  for (const Case& c : {Case{&InGamePauseMenuManager::OnClickAutoGas, true, false, "Auto"},
                        Case{&InGamePauseMenuManager::OnClickGyro, false, true, "Gyro"},
                        Case{&InGamePauseMenuManager::OnClickManualGas, false, false, "Manual"}}) {
    SCOPED_TRACE(c.stored);
    (pause().*c.click)();
    Frames(2);  // the car's controls run with the new scheme
    EXPECT_EQ(c.accel, CarSettings::Instance().useAccelerometerForSteering);
    EXPECT_EQ(c.wheel, CarSettings::Instance().useSteeringWheelForSteering);
    EXPECT_EQ(c.stored, PlayerPrefs::GetString("ControllerType"));
    // The std::string makes this compare text, not pointers. For Manual both icons must be off.
    EXPECT_EQ(std::string(c.stored) == "Auto", pause().autoGas->GetComponent<Image>()->enabled());
    EXPECT_EQ(std::string(c.stored) == "Gyro", pause().gyro->GetComponent<Image>()->enabled());
  }
}

TEST_F(PauseMenuTest, UnknownStoredSchemeChangesNothing) {
  StartRun();
  pause().OnClickAutoGas();
  // Written straight to the preferences, past the buttons, so Auto's flag and icon must survive
  // both calls below.
  PlayerPrefs::SetString("ControllerType", "Joystick");
  pause().SetControlSettings();
  pause().CheckControllerSprite();
  EXPECT_TRUE(CarSettings::Instance().useAccelerometerForSteering);
  EXPECT_TRUE(pause().autoGas->GetComponent<Image>()->enabled());
  EXPECT_EQ("Joystick", PlayerPrefs::GetString("ControllerType"));
}

TEST_F(PauseMenuTest, BackKeyPausesStepsBackAndResumes) {
  StartRun();
  // Kept because pausing sets the scale to 0, and resuming must bring back the run's own value.
  const float runScale = engine().timeScale();
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::pause, InGamePauseMenuManager::menu);
  EXPECT_FLOAT_EQ(0.0f, engine().timeScale());
  EXPECT_TRUE(pause().pauseMenu->activeSelf());
  EXPECT_FALSE(pause().hud[0]->activeSelf());

  // Two levels below the pause menu, so three Back() calls lead through options and pause to the
  // running game.
  pause().OnClickOptionsPanel();
  pause().OnClickSoundsPanel();
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::options, InGamePauseMenuManager::menu);
  EXPECT_TRUE(pause().optionsMenu->activeSelf());
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::pause, InGamePauseMenuManager::menu);
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::nothig, InGamePauseMenuManager::menu);
  EXPECT_FLOAT_EQ(runScale, engine().timeScale());
  EXPECT_TRUE(pause().hud[0]->activeSelf());
}

TEST_F(PauseMenuTest, BackKeyIgnoredOnResultsAndAfterTheRunEnded) {
  StartRun();
  ZEP_GameOverPanel::instance->mode = 3;
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::nothig, InGamePauseMenuManager::menu);
  // Each blocking state is cleared before the next is set, so every ignored press is down to one
  // condition alone.
  ZEP_GameOverPanel::instance->mode = 0;
  ServerHandler::instance->resultShow = true;
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::nothig, InGamePauseMenuManager::menu);
  ServerHandler::instance->resultShow = false;
  run().isGameover = true;
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::nothig, InGamePauseMenuManager::menu);
  EXPECT_FALSE(ZEP_MenuHandlerGameplay::Instance()->optionsMenuOn);
}

}  // namespace
