// The main menu scene as built for the game: the run buttons' charge gate and single start,
// the options' stored choices, Escape and the quit panel, the recharge and the nickname change
// against the real local backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Route.h"
#include "platform/services/Ads.h"
#include "platform/services/Toast.h"
#include "platform/text/Localization.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/InputField.h"
#include "scenes/MainMenuScene.h"
#include "shell/MainMenuController.h"
#include "shell/PrefsManager.h"
#include "shell/UserDataInit.h"
#include "shell/support/ShellFixture.h"
#include "uikit/utilities/SmallComponents.h"

using namespace eng;

namespace {

// The tests work on the real menu as scene 1: Open loads it, Tap presses a button by its object's
// name, and the outcome is read from PlayerPrefs, the controller's activeItem or the route lines
// that the listener gathers in lines_.
class MainMenu : public testsupport::ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    Toast::Clear();
    // The translations are read from the source tree: from GAME_SOURCE_DIR if it is set, otherwise
    // from the working directory.
    Localization::Instance().LoadFolder(std::string(std::getenv("GAME_SOURCE_DIR") ? std::getenv("GAME_SOURCE_DIR") : ".") +
                                        "/assets/localization");
    // The listener captures this, so its id is kept and TearDown removes it; otherwise a later
    // route line would be written into a fixture that is gone.
    route_ = Route::AddListener([this](const std::string& line) { lines_.push_back(line); });
    scenes::RegisterMainMenu(engine());
    // An empty body is enough for the tests to see that a run has loaded scene 2 without building
    // the game itself.
    engine().RegisterScene(2, "Gameplay", [] {});
    // A filled video takes 0.2 s to arrive and 1 s to play, so a reward comes after about 1.2 s,
    // well within the waits below.
    engine().System<Ads>().fillDelay = 0.2f;
    engine().System<Ads>().videoLength = 1;
  }
  void TearDown() override {
    Route::RemoveListener(route_);
    Toast::Clear();
    Localization::Reset();
    // The nickname is static and would otherwise carry over into the next test.
    UserDataInit::playerNickName.clear();
    ShellTest::TearDown();
  }
  void Open() {
    // Opening again loads the scene anew, which is how a test gets a fresh menu with changed
    // preferences. Prefs the menu needs at its start must be set before this call.
    ASSERT_TRUE(engine().LoadSceneNow(1));
    Frames(30);
  }
  // The controller is looked up at each call and not kept, because every Open replaces it. It must
  // not be called before Open, as the result is used without a null check.
  MainMenuController& Menu() { return *FindObjectOfType<MainMenuController>(); }
  // The first button with the name is pressed directly, with no screen position involved. A name
  // that is not found gives false and presses nothing, so steps that matter are wrapped in
  // ASSERT_TRUE.
  bool Tap(const std::string& name) {
    for (Button* b : engine().FindObjectsOfType<Button>())
      if (b->gameObject()->name() == name) {
        b->Press();
        return true;
      }
    return false;
  }
  // The search covers every line since SetUp or since the last time a test cleared lines_.
  bool Saw(const std::string& fragment) const {
    for (const auto& l : lines_)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }
  int Scene() { return engine().activeScene().buildIndex; }
  std::vector<std::string> lines_;
  int route_ = 0;
};

TEST_F(MainMenu, ASoloRunNeedsAChargeAndTwoTapsStartOneLoad) {
  PlayerPrefs::SetInt("LeftGames", 0);
  Open();
  const std::string stamp = PlayerPrefs::GetString("LastChestOpen");  // the refill clock's own
  ASSERT_TRUE(Tap("AloneToSurvive"));
  // Five seconds are enough for a load that should not happen to show itself; the scene must still
  // be 1.
  Frames(60 * 5);
  EXPECT_TRUE(Saw("panel: RechargePanel"));
  EXPECT_EQ(Scene(), 1);
  // A refused run must leave the refill clock alone, or tapping without a charge would put off the
  // next refill.
  EXPECT_EQ(PlayerPrefs::GetString("LastChestOpen"), stamp);
  Tap("Recharge");  // closing it brings the menu's buttons back
  Frames(70);
  EXPECT_FALSE(Menu().rechargePanel->activeSelf());
  EXPECT_EQ(Menu().mainMenuAnimation->GetCurrentAnimatorStateInfo().name, "MenuItemsForward");

  PlayerPrefs::SetInt("LeftGames", 6);
  Open();
  Tap("AloneToSurvive");
  Frames(10);
  // The first tap is still waiting for its load when this one and the later one come, so they must
  // be ignored instead of starting more loads.
  Tap("AloneToSurvive");
  Input::SetKey(KeyCode::Escape, true);  // nor does Escape stop a loading run
  Frames(1);
  Input::SetKey(KeyCode::Escape, false);
  Frames(60);
  Tap("AloneToSurvive");
  // Had Escape been obeyed, the active item would now be "ClosePanel".
  EXPECT_EQ(Menu().activeItem, "AloneToSurvive");
  EXPECT_FALSE(MainMenuController::isOnline);
  // The list is emptied while the load is still pending, so the count below covers this run alone.
  lines_.clear();
  ASSERT_TRUE(FramesUntil([&] { return Scene() == 2; }, 60 * 6));
  int loads = 0;
  // The comparison is made before the addition, so each line that mentions scene 2 adds 1.
  for (const auto& l : lines_) loads += l.find("scene 2") != std::string::npos;
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(PlayerPrefs::HasKey("LastChestOpen"));
}

TEST_F(MainMenu, OpeningTheTabsOnFreshPreferencesWritesTheirDefaultsAndChoicesStick) {
  Open();
  Tap("OptionsMenu");
  Frames(5);
  // No choice is made on any tab: opening it must be enough to write its default.
  for (const char* tab : {"Controls", "Quality", "Music", "Sound", "Language"}) {
    Tap(tab);
    Frames(20);
  }
  EXPECT_EQ(PlayerPrefs::GetString("ControllerType"), "Manual");
  // The fallback of -1 tells a key that was never written from one that holds a real value such as
  // 0.
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel", -1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("MusicsVolume", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("EffectsVolume", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "English");
  Tap("Controls");
  Frames(20);
  Tap("Gyro");
  Frames(2);
  EXPECT_EQ(PlayerPrefs::GetString("ControllerType"), "Gyro");
  // The enabled flag marks the chosen controller, so picking Gyro has to switch it off on the
  // manual button as well.
  EXPECT_TRUE(Menu().gyroButton->enabled());
  EXPECT_FALSE(Menu().manualGasButton->enabled());
  // Back twice: to the options, then to the main menu.
  Tap("OptionsBack");
  Frames(20);
  EXPECT_EQ(Menu().activeItem, "OptionsMenu");
  Tap("OptionsBack");
  // This step waits longer than the first Back because the options panel is expected to be
  // switched off by then, not just on its way out.
  Frames(70);
  EXPECT_EQ(Menu().activeItem, "MainMenu");
  EXPECT_FALSE(Menu().optionsPanel->activeSelf());
}

TEST_F(MainMenu, EscapeOpensTheQuitPanelAndClosesItAgain) {
  Open();
  // The key is down for one frame, and 40 more frames let the panel's movement end before the next
  // press.
  auto escape = [&] {
    Input::SetKey(KeyCode::Escape, true);
    Frames(1);
    Input::SetKey(KeyCode::Escape, false);
    Frames(40);
  };
  // The second round shows that closing leaves the menu in a state from which Escape can open the
  // panel again.
  for (int round = 0; round < 2; ++round) {
    escape();
    EXPECT_EQ(Menu().activeItem, "ClosePanel");
    EXPECT_TRUE(Menu().closePanel->activeSelf());
    escape();
    EXPECT_EQ(Menu().activeItem, "MainMenu");
    EXPECT_FALSE(Menu().closePanel->activeSelf());
  }
  escape();
  Tap("CloseNo");
  Frames(40);
  EXPECT_EQ(Menu().activeItem, "MainMenu");
}

TEST_F(MainMenu, ARewardedVideoAddsAChargeNeverPastSixAndAFailedOneSaysSo) {
  PlayerPrefs::SetInt("LeftGames", 0);
  Open();
  Tap("AloneToSurvive");
  Frames(20);
  Tap("RechargePanel");
  Tap("RechargePanel");  // one video at a time
  ASSERT_TRUE(FramesUntil([&] { return PrefsManager::leftgames() == 1; }, 60 * 5));
  Frames(5);
  // The double tap must not leave a second listener behind, which would answer the next video as
  // well.
  EXPECT_EQ(engine().System<Ads>().listenerCount(), 1u);

  engine().System<Ads>().SetMode("nofill");
  PlayerPrefs::SetInt("LeftGames", 0);
  Open();
  Tap("AloneToSurvive");
  Frames(20);
  Tap("RechargePanel");
  // Two seconds are far more than the fill delay of 0.2 s, so the failure has been reported by
  // now.
  Frames(60 * 2);
  EXPECT_EQ(PrefsManager::leftgames(), 0);
  // This has to hold before back() is called, which is undefined on an empty list.
  ASSERT_FALSE(Toast::shown().empty());
  EXPECT_NE(Toast::shown().back().find("No video"), std::string::npos);

  PlayerPrefs::SetInt("LeftGames", 6);
  Open();
  Tap("OnlineOfTorvik");  // no nickname yet: the prompt; no charge needed for it
  Frames(5);
  // With six charges the solo button would start a run instead of opening the panel, so the click
  // is passed to the controller by name. It must show the toast and leave the count at 6.
  Menu().ButtonsClick("RechargePanel");
  Frames(2);
  EXPECT_EQ(Toast::shown().back(), MainMenuController::kFullToast);
  EXPECT_EQ(PrefsManager::leftgames(), 6);
}

// The name tests need a backend, so the services are made first, then a guest signs in, and after
// that the offline profile with the change counter is loaded.
class MainMenuNames : public MainMenu {
 public:
  void SetUp() override {
    MainMenu::SetUp();
    MakeServices();
    ASSERT_TRUE(SignInAsGuest());
    Profile::Instance().LoadOffline();
    UserDataInit::playerNickName = "Old Name";
    DontDestroy::testMode = false;
  }
  void Confirm(const std::string& entry) {
    Menu().changeNameField->setText(entry);
    Tap("ChangeName");
    // The name goes to the backend and the answer comes later, so results may be checked only once
    // nothing is pending.
    ASSERT_TRUE(WaitFor([&] { return !Menu().namePending(); }));
    Frames(2);
  }
  // This is the number of name changes already used, not the number left.
  int Counter() { return Profile::Instance().Offline->NickNameCounter->LocalValue; }
};

TEST_F(MainMenuNames, TheOnlineButtonAsksForANameOnceAndTheNameReachesTheBackendClean) {
  Open();
  Tap("OnlineOfTorvik");
  Frames(5);
  EXPECT_TRUE(Saw("panel: ChangeNamePanel"));
  EXPECT_EQ(Menu().changeNameDefaultText->text(), "Survivor");
  // A blank entry trims to nothing and keeps the old name, outer spaces and tabs are cut while the
  // inner space stays, and control characters are removed. The last literal is split in two
  // because "a" and "d" are hex digits and would be read as part of the escape.
  struct Case {
    std::string entry, name;
  } cases[] = {
      {"   ", "Old Name"},            // blank keeps the old one
      {"  Road Runner \t", "Road Runner"},
      {std::string("Ro\x01" "ad\x7f"), "Road"},
  };
  int counter = 0;
  for (const auto& c : cases) {
    Confirm(c.entry);
    EXPECT_EQ(Kit().getLocalProfileData()->Nickname, c.name) << c.entry;
    EXPECT_EQ(UserDataInit::playerNickName, c.name);
    // The counter goes 1, 2, 3: even the blank entry that keeps the old name uses up a change.
    EXPECT_EQ(Counter(), ++counter);
    EXPECT_EQ(PlayerPrefs::GetInt("setName"), 1);
    Open();
    // A name is already stored at this point, so the panel is switched on directly and not through
    // the online button.
    Menu().changeNamePanel->SetActive(true);
  }
  // The fourth change is refused.
  Confirm("Fourth");
  EXPECT_EQ(Counter(), 3);
  EXPECT_EQ(Toast::shown().back(), MainMenuController::kNoMoreNameEnglish);
  EXPECT_EQ(Kit().getLocalProfileData()->Nickname, "Road");
  EXPECT_FALSE(Menu().changeNamePanel->activeSelf());
  // Long names are cut to the nickname limit.
  Profile::Instance().Offline->NickNameCounter->LocalValue = 0;
  Open();
  Menu().changeNamePanel->SetActive(true);
  Confirm(std::string(200, 'x'));
  EXPECT_EQ(Kit().getLocalProfileData()->Nickname, std::string(64, 'x'));
}

TEST_F(MainMenuNames, AFailedUpdateUsesNoChangeAndSetsNothing) {
  Open();
  Tap("OnlineOfTorvik");
  Frames(5);
  // The server stops only after the sign-in and the opening of the panel, so the name update is
  // the step that fails.
  StopServer();
  Confirm("Road Runner");
  // The counter, the stored flag and the local name may change only once the backend has accepted
  // the name, so a failure leaves all three as they were.
  EXPECT_EQ(Counter(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("setName"));
  EXPECT_EQ(UserDataInit::playerNickName, "Old Name");
  ASSERT_FALSE(Toast::shown().empty());
}

}  // namespace
