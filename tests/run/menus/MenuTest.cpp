// The in-run menu in scene 2: restart on a play charge, the charge dialog without one, the
// pause and resume of the time scale, leaving for the main menu, the car reset.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/AudioListener.h"
#include "platform/ui/canvas/Image.h"
#include "run/menus/InGamePauseMenuManager.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "run/effects/skyParalax.h"
#include "online/room/ServerHandler.h"
#include "shell/ChargeController.h"
#include "shell/PrefsManager.h"
#include "run/GameplaySceneFixture.h"

using namespace eng;
using testsupport::GameplaySceneTest;

namespace {

// Exercises the in-run menu on a loaded gameplay scene and reads the outcome from what the menu
// changes: the time scale, the listener's volume, the scroll factor, the stored charges and which
// objects are active. A test stores its preferences first, then loads the scene, then calls the
// menu handler, because the start of a run already reads and spends from that store. SetUp puts
// static values back, since they outlive the scene and a pause or a refused restart would
// otherwise carry over into the next test.
class MenuTest : public GameplaySceneTest {
 public:
  void SetUp() override {
    GameplaySceneTest::SetUp();
    ZEP_MenuHandlerGameplay::dontStop = false;
    // The same 0.3 that the pause tests expect to find again after a resume.
    skyParalax::mountainSpeedFactor = 0.3f;
    AudioListener::setVolume(1);
  }
  // Looks the handler up on each call, so after a reload it gives the new scene's one. It
  // dereferences without a null check, so the scene must be loaded first.
  ZEP_MenuHandlerGameplay& menu() { return *ZEP_MenuHandlerGameplay::Instance(); }
  // A failed ASSERT in here only leaves this helper; the calling test goes on.
  void StartRun() {
    LoadGameplay();
    Frames(2);
    ASSERT_NE(nullptr, ZEP_MenuHandlerGameplay::Instance());
  }
};

TEST_F(MenuTest, RestartWithAChargeLeftReloadsTheSceneAndSpendsIt) {
  // Two charges: the first start leaves 1, the restart's own start leaves 0.
  PrefsManager::setLeftgames(2);
  StartRun();
  ASSERT_EQ(1, PrefsManager::leftgames());  // the first start spent one
  // A Ref turns false once its object is destroyed, which is how the test tells a real reload from
  // a scene that stayed.
  Ref<ZEP_GameplayHandler> before = &run();
  menu().RestartScene();
  Frames(2);
  EXPECT_FALSE(before);  // the old scene is gone
  ASSERT_NE(nullptr, ZEP_GameplayHandler::Instance());
  EXPECT_EQ(scenes::kGameplaySceneIndex, engine().activeScene().buildIndex);
  EXPECT_EQ(0, PrefsManager::leftgames());
  EXPECT_FALSE(ZEP_MenuHandlerGameplay::dontStop);
  EXPECT_FALSE(menu().chargerDialog->activeSelf());
}

TEST_F(MenuTest, RestartWithoutAChargeShowsTheDialogInstead) {
  // The start spends the single charge, so the restart below finds 0.
  PrefsManager::setLeftgames(1);
  StartRun();
  ASSERT_EQ(0, PrefsManager::leftgames());
  GameObject* pause = GameObject::Find("PauseMenu");
  ASSERT_NE(nullptr, pause);
  Ref<ZEP_GameplayHandler> before = &run();
  // Pausing first brings the time scale to 0, so the 1.0 expected below must come from the refused
  // restart.
  menu().OptionsMenu();  // paused
  LogCapture logs;
  menu().RestartScene();
  Frames(2);
  EXPECT_TRUE(before);
  EXPECT_TRUE(logs.Contains("AD"));
  EXPECT_TRUE(ZEP_MenuHandlerGameplay::dontStop);
  EXPECT_FLOAT_EQ(1.0f, engine().timeScale());
  EXPECT_TRUE(menu().chargerDialog->activeSelf());
  EXPECT_FALSE(pause->activeSelf());

  // Again, with the pause menu gone from the scene: still the dialog, no crash.
  engine().DestroyImmediate(pause);
  // Hidden by hand, so the last check passes only if the second call shows the dialog again.
  menu().chargerDialog->SetActive(false);
  menu().RestartScene();
  EXPECT_TRUE(menu().chargerDialog->activeSelf());
}

TEST_F(MenuTest, PauseStopsASoloRunAndResumeRestoresTheRunTimeScale) {
  StartRun();
  const float runScale = ZEP_Properties::Instance()->timeScale;
  menu().OptionsMenu();
  EXPECT_TRUE(menu().optionsMenuOn);
  EXPECT_FLOAT_EQ(0.0f, engine().timeScale());
  EXPECT_FLOAT_EQ(0.0f, skyParalax::mountainSpeedFactor);
  EXPECT_FLOAT_EQ(0.0f, AudioListener::volume());
  EXPECT_TRUE(menu().optionsMenu->activeSelf());

  // The two switches differ on purpose: with equal values the volume after the resume could not
  // tell which one decided.
  PlayerPrefs::SetInt("EffectsVolume", 1);
  PlayerPrefs::SetInt("MusicsVolume", 0);
  menu().OptionsMenu();
  EXPECT_FALSE(menu().optionsMenuOn);
  EXPECT_FLOAT_EQ(runScale, engine().timeScale());
  EXPECT_FLOAT_EQ(0.3f, skyParalax::mountainSpeedFactor);
  EXPECT_FLOAT_EQ(0.0f, AudioListener::volume());  // the music switch decides
  EXPECT_FALSE(menu().optionsMenu->activeSelf());
  EXPECT_EQ(InGamePauseMenuManager::menus::nothig, InGamePauseMenuManager::menu);
}

TEST_F(MenuTest, OnlinePauseKeepsTimeRunningAndResumeStillRestoresTheRunScale) {
  StartRun();
  ServerHandler::instance->multiplayer = true;
  // Set away from the run's own scale, so both halves show: the pause leaves 1.0 alone and the
  // resume replaces it.
  engine().setTimeScale(1.0f);
  menu().OptionsMenu();
  EXPECT_FLOAT_EQ(1.0f, engine().timeScale());
  EXPECT_FLOAT_EQ(0.3f, skyParalax::mountainSpeedFactor);
  menu().OptionsMenu();
  EXPECT_FLOAT_EQ(ZEP_Properties::Instance()->timeScale, engine().timeScale());
  ServerHandler::instance->multiplayer = false;
}

TEST_F(MenuTest, MainMenuLoadsSceneOneAtNormalTime) {
  StartRun();
  menu().OptionsMenu();
  menu().MainMenu();
  // Checked before a frame runs: the time scale changes within the call, the scene only with the
  // next frame.
  EXPECT_FLOAT_EQ(1.0f, engine().timeScale());
  Frames(1);
  EXPECT_EQ(1, engine().activeScene().buildIndex);
}

TEST_F(MenuTest, ResetPutsTheCarAtRestTurnedLikeTheSpawnPlace) {
  StartRun();
  ZEP_PlayerHandler* p = car();
  ASSERT_NE(nullptr, p);
  auto* body = p->GetComponent<Rigidbody>();
  ASSERT_NE(nullptr, body);
  body->setVelocity({3, 0, 20});
  menu().ResetCar();
  // No frame runs between the reset and these checks, so physics has not moved the car again.
  EXPECT_FLOAT_EQ(-5.0f, p->transform()->position().y);
  EXPECT_FLOAT_EQ(7.0f, p->transform()->position().z);
  EXPECT_FLOAT_EQ(0.0f, body->velocity().z);
}

TEST_F(MenuTest, MenusBeforeTheCarExistsDoNotCrash) {
  LoadGameplay();  // first frame not run: no car yet
  auto* m = ZEP_MenuHandlerGameplay::Instance();
  ASSERT_NE(nullptr, m);
  LogCapture logs;
  m->ResetCar();
  EXPECT_TRUE(logs.Contains("no player car"));
  // The first call opens the menu and the second closes it, hence the cleared flag.
  m->OptionsMenu();
  m->OptionsMenu();
  EXPECT_FALSE(m->optionsMenuOn);
}

TEST_F(MenuTest, TheGameOverViewShowsOncePerSoloRun) {
  StartRun();
  ZEP_GameplayHandler::OnPlayerDied.Raise();
  EXPECT_FALSE(menu().gameplayCanvas->activeSelf());
  EXPECT_TRUE(menu().gameoverCanvas->activeSelf());
  // Hidden by hand so that a second showing would be visible; the repeated event must leave it
  // hidden.
  menu().gameoverCanvas->SetActive(false);
  ZEP_GameplayHandler::OnPlayerDied.Raise();
  EXPECT_FALSE(menu().gameoverCanvas->activeSelf());
}

}  // namespace

namespace {

TEST_F(MenuTest, ThePauseMenusControlMarksShowTheStoredSchemeBeforeAnyPress) {
  PlayerPrefs::SetString("ControllerType", "Gyro");
  StartRun();
  Frames(12);  // the scheme is applied 0.1 s in
  auto* pause = FindObjectOfType<InGamePauseMenuManager>();
  ASSERT_TRUE(pause);
  // A mark that is not set counts as unlit, so the gyro check also proves that its reference is
  // filled.
  auto lit = [](const Ref<GameObject>& mark) { return mark && mark->GetComponent<Image>()->enabled(); };
  EXPECT_FALSE(lit(pause->manual));
  EXPECT_FALSE(lit(pause->autoGas));
  EXPECT_TRUE(lit(pause->gyro));
}

}  // namespace

namespace {

TEST_F(MenuTest, TheChargeCheckKnowsTheRunsDialogAndTheOnlinePanel) {
  StartRun();
  auto* check = FindObjectOfType<ChargeController>();
  ASSERT_TRUE(check);
  EXPECT_EQ(check->chargerDialog.get(), menu().chargerDialog.get());
  // Two null pointers would compare equal too; this rules that out, as the last check does for the
  // panel.
  EXPECT_TRUE(check->chargerDialog);
  ASSERT_TRUE(ServerHandler::instance);
  EXPECT_EQ(check->runPanel.get(), ServerHandler::instance->Online_Panel.get());
  EXPECT_TRUE(check->runPanel);
}

}  // namespace
