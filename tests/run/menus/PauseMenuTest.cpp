// The pause menu in scene 2: the stored switches and scheme at start, the scheme buttons
// reaching the car's controls, and the back key's steps.
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/scene/AudioListener.h"
#include "platform/ui/canvas/Image.h"
#include "platform/vehicle/CarSettings.h"
#include "run/GameplaySceneFixture.h"
#include "run/menus/InGamePauseMenuManager.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "run/menus/ZEP_ResultPanels.h"

using namespace eng;
using testsupport::GameplaySceneTest;

namespace {

// Runs the pause menu inside a loaded gameplay scene and follows each action to where it lands:
// the stored preferences, the car settings, the listener's volume and the marks and pages on
// screen. Stored values have to be set before StartRun, which loads the scene and waits until the
// start settings have been applied. After that, tests either call the menu's click methods
// directly or press the back key through the input layer. The menu state is static and is compared
// after each step.
class PauseMenuTest : public GameplaySceneTest {
 public:
  InGamePauseMenuManager& pause() { return *InGamePauseMenuManager::instance; }
  void StartRun() {
    LoadGameplay();
    // Without the wait, the stored scheme could still be applied after a test's own click and
    // overwrite it.
    Frames(FramesFor(0.2f));  // past the delayed scheme
    ASSERT_TRUE(InGamePauseMenuManager::instance);
  }
  // The key is down for one frame and up for the next, so each call counts as a separate press.
  void Back() {
    Input::SetKey(KeyCode::Escape, true);
    Frames(1);
    Input::SetKey(KeyCode::Escape, false);
    Frames(1);
  }
};

TEST_F(PauseMenuTest, FirstStartStoresTheDefaults) {
  // Must come before the scene loads, so the start finds an empty store and has to write the
  // defaults itself.
  PlayerPrefs::DeleteAll();
  StartRun();
  // The fallback -1 separates a value that was never stored from a stored 0 or 1.
  EXPECT_EQ(1, PlayerPrefs::GetInt("EffectsVolume", -1));
  EXPECT_EQ(1, PlayerPrefs::GetInt("MusicsVolume", -1));
  EXPECT_EQ("Manual", PlayerPrefs::GetString("ControllerType"));
  EXPECT_FALSE(CarSettings::Instance().useAccelerometerForSteering);
  EXPECT_FALSE(CarSettings::Instance().useSteeringWheelForSteering);
}

TEST_F(PauseMenuTest, MusicSwitchAppliedLastDecidesTheListener) {
  // Effects off and music on would give different volumes; the 1.0 below shows that music had the
  // last word.
  PlayerPrefs::SetInt("EffectsVolume", 0);
  PlayerPrefs::SetInt("MusicsVolume", 1);
  StartRun();
  EXPECT_FLOAT_EQ(1.0f, AudioListener::volume());
  // One click has to reach three places: the listener, the stored switch and the pair of on and
  // off marks.
  pause().DisableMusicsSound();
  EXPECT_FLOAT_EQ(0.0f, AudioListener::volume());
  EXPECT_EQ(0, PlayerPrefs::GetInt("MusicsVolume"));
  EXPECT_FALSE(pause().musicOn->GetComponent<Image>()->enabled());
  EXPECT_TRUE(pause().musicOff->GetComponent<Image>()->enabled());
}

TEST_F(PauseMenuTest, SchemeButtonsReachTheCarControlsAndAreStored) {
  StartRun();
  struct Case {
    // A pointer to a member function, so one loop can press each of the three scheme buttons.
    void (InGamePauseMenuManager::*click)();
    bool accel, wheel;
    const char* stored;
  };
  // The order gives each step something to undo: Gyro must clear the accelerometer flag that Auto
  // set, and Manual must clear the wheel flag that Gyro set.
  for (const Case& c : {Case{&InGamePauseMenuManager::OnClickAutoGas, true, false, "Auto"},
                        Case{&InGamePauseMenuManager::OnClickGyro, false, true, "Gyro"},
                        Case{&InGamePauseMenuManager::OnClickManualGas, false, false, "Manual"}}) {
    SCOPED_TRACE(c.stored);
    (pause().*c.click)();
    Frames(2);  // the car's controls run with the new scheme
    EXPECT_EQ(c.accel, CarSettings::Instance().useAccelerometerForSteering);
    EXPECT_EQ(c.wheel, CarSettings::Instance().useSteeringWheelForSteering);
    EXPECT_EQ(c.stored, PlayerPrefs::GetString("ControllerType"));
    // The mark must be lit exactly when its scheme is the stored one; in the Manual round both
    // comparisons are false, so both marks must be dark.
    EXPECT_EQ(std::string(c.stored) == "Auto", pause().autoGas->GetComponent<Image>()->enabled());
    EXPECT_EQ(std::string(c.stored) == "Gyro", pause().gyro->GetComponent<Image>()->enabled());
  }
}

TEST_F(PauseMenuTest, UnknownStoredSchemeChangesNothing) {
  StartRun();
  // Auto goes first so there is a state other than the default to preserve; an unknown name that
  // fell back to Manual would clear the flag and the mark.
  pause().OnClickAutoGas();
  PlayerPrefs::SetString("ControllerType", "Joystick");
  pause().SetControlSettings();
  pause().CheckControllerSprite();
  EXPECT_TRUE(CarSettings::Instance().useAccelerometerForSteering);
  EXPECT_TRUE(pause().autoGas->GetComponent<Image>()->enabled());
  EXPECT_EQ("Joystick", PlayerPrefs::GetString("ControllerType"));
}

TEST_F(PauseMenuTest, BackKeyPausesStepsBackAndResumes) {
  StartRun();
  // Taken before the first press, because the pause sets the scale to 0.
  const float runScale = engine().timeScale();
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::pause, InGamePauseMenuManager::menu);
  EXPECT_FLOAT_EQ(0.0f, engine().timeScale());
  EXPECT_TRUE(pause().pauseMenu->activeSelf());
  EXPECT_FALSE(pause().hud[0]->activeSelf());

  // Goes two pages deep, from pause to options to sounds, so the three presses below step back to
  // options, then to pause, then to the run.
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
  // The three blocking conditions are tried one at a time; each is put back before the next, so
  // every press is stopped by a single cause.
  ZEP_GameOverPanel::instance->mode = 3;
  Back();
  EXPECT_EQ(InGamePauseMenuManager::menus::nothig, InGamePauseMenuManager::menu);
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

namespace {

// The menus' buttons, tapped where they are drawn on a 1280 x 720 screen (origin bottom left).
class PauseMenuTaps : public PauseMenuTest {
 public:
  // Press and release each get a frame of their own, so the interface sees a touch begin and then
  // end.
  void Tap(Vector2 at) {
    Input::PressTouch(0, at);
    Frames(1);
    Input::ReleaseTouch(0);
    Frames(1);
  }
  // True only if the object and all its parents are active; a name that is not found counts as not
  // shown.
  static bool Shown(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  static constexpr Vector2 kPauseKey{1220, 660};
  // Rows of a page's buttons, from the top; choice buttons sit side by side on one row.
  static Vector2 RowAt(int i) { return {640, 360 + 150 - 80.0f * i}; }
  // Works out to y = 170, which is 20 below where row 4 would be (190).
  static constexpr Vector2 kBack{640, 360 + 150 - 80 * 4 - 20};
  // Centres the choices on x = 640, 160 apart: two lie at 560 and 720, three at 480, 640 and 800.
  // The division must stay in floating point; as an integer, (2 - 1) / 2 would be 0 and shift a
  // pair to 640 and 800.
  static Vector2 ChoiceAt(int i, int count) { return {640 + 160.0f * (i - (count - 1) / 2.0f), 420}; }
};

TEST_F(PauseMenuTaps, ThePauseKeyAndThePagesButtonsDriveTheMenu) {
  // Starts from Manual so that the later tap on Auto is a real change.
  PlayerPrefs::SetString("ControllerType", "Manual");
  StartRun();
  Tap(kPauseKey);
  EXPECT_EQ(0, engine().timeScale());
  // Each button clicks: a short sound on the listener's object.
  Transform* ear = AudioListener::current()->transform();
  EXPECT_NE(nullptr, ear->Find("ButtonClick"));
  EXPECT_TRUE(Shown("PausePage"));
  EXPECT_FALSE(Shown("PauseKey"));  // hidden with the HUD

  Tap(RowAt(2));  // Options
  EXPECT_TRUE(Shown("OptionsPage"));
  // The same spot as the tap before, but the options page is now open, so another button lies
  // there.
  Tap(RowAt(2));  // Sounds
  EXPECT_TRUE(Shown("SoundsPanel"));
  Tap(ChoiceAt(1, 2));  // Off
  EXPECT_EQ(0, PlayerPrefs::GetInt("EffectsVolume", -1));
  Tap(kBack);
  Tap(RowAt(0));  // Controls
  EXPECT_TRUE(Shown("ControlsPanel"));
  Tap(ChoiceAt(1, 3));  // Auto
  EXPECT_EQ("Auto", PlayerPrefs::GetString("ControllerType"));
  EXPECT_TRUE(CarSettings::Instance().useAccelerometerForSteering);
  Tap(kBack);
  Tap(RowAt(1));  // Quality
  Tap(ChoiceAt(0, 3));  // Low
  EXPECT_EQ(0, PlayerPrefs::GetInt("QualityLevel", -1));
  Tap(kBack);
  // The first tap leaves the quality panel for the options page, this one returns to the pause
  // page.
  Tap(kBack);
  EXPECT_TRUE(Shown("PausePage"));

  Tap(RowAt(0));  // Resume
  EXPECT_FLOAT_EQ(1.2f, engine().timeScale());
  EXPECT_FALSE(Shown("PausePage"));
  EXPECT_TRUE(Shown("PauseKey"));
  EXPECT_EQ(InGamePauseMenuManager::menus::nothig, InGamePauseMenuManager::menu);
}

TEST_F(PauseMenuTaps, TheResultPanelsRestartReloadsTheRunWhileAChargeIsLeft) {
  // The first start leaves 1, so a final 0 proves that the tap started a second run.
  PlayerPrefs::SetInt("LeftGames", 2);
  StartRun();
  // Shown directly, without ending the run, since only its button matters here.
  ZEP_MenuHandlerGameplay::Instance()->gameoverCanvas->SetActive(true);
  // A tap before the buttons reach their places could miss them.
  Frames(60);  // the buttons slide in (on unscaled time), one after the other
  Tap(RowAt(3) + Vector2(0, 10));  // Restart, under the scores
  Frames(2);
  EXPECT_EQ(0, PlayerPrefs::GetInt("LeftGames"));  // one spent by each run's start
}

}  // namespace
