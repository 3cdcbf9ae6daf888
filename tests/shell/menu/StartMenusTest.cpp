// The start scene's dialog, busy overlay and loading screens, on the real scene's menu stack.
#include <gtest/gtest.h>

#include "platform/engine/Route.h"
#include "platform/ui/canvas/Slider.h"
#include "platform/ui/controls/UISlider.h"
#include "shell/loading/LoadingPageController.h"
#include "shell/loading/LoadingScreen.h"
#include "shell/support/StartSceneFixture.h"

using namespace eng;
using namespace MenuSystem::Menu;

namespace {

// The dialogs are tested on the start scene's own menu stack. The server is stopped before the
// scene loads, so no sign-in can open or close a menu while a test is looking at it.
class StartMenus : public testsupport::StartSceneTest {
 public:
  void SetUp() override {
    StartSceneTest::SetUp();
    StopServer();  // nothing here signs in
    LoadStart();
    Frames(2);
  }
  // The dialog is fetched through the manager at each call, so the start scene has to be loaded
  // first.
  DialogMenu& D() { return *MenuManager::Instance()->DialogMenu.get(); }
  // A button that is not set counts as hidden, so the layout checks need no null tests of their
  // own.
  bool Shown(const Ref<Button>& b) { return b && b->gameObject()->activeSelf(); }
  std::string Caption(const Ref<Text>& t) { return t ? t->text() : std::string(); }
};

TEST_F(StartMenus, TheDialogLaysOutOneTwoOrThreeButtonsAndMissingActionsClose) {
  // The first key is the message and the rest are captions, so three keys mean two buttons. One
  // button uses button1, two use button2 and button3, three use all of them; a fifth key is more
  // than the layouts cover and shows none.
  struct Case {
    std::vector<std::string> keys;
    std::vector<bool> shown;  // button1, button2, button3
  };
  const std::vector<Case> cases = {
      {{"HaveProblem"}, {false, false, false}},
      {{"HaveProblem", "Retry"}, {true, false, false}},
      {{"Exit", "Yes", "No"}, {false, true, true}},
      {{"HaveProblem", "Retry", "Cancel", "Exit"}, {true, true, true}},
      {{"HaveProblem", "Retry", "Cancel", "Exit", "Yes"}, {false, false, false}},
  };
  for (const Case& c : cases) {
    D().SetData(c.keys, {});
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(static_cast<int>(c.keys.size()), D().buttonType);
    EXPECT_EQ(c.shown, (std::vector<bool>{Shown(D().button1), Shown(D().button2), Shown(D().button3)}))
        << c.keys.size() << " keys";
    EXPECT_EQ(Localization::Instance().GetTranslation(c.keys[0]), D().Message->text());
    // No actions given: every shown button closes the dialog.
    for (const Ref<Button>& b : {D().button1, D().button2, D().button3})
      if (Shown(b)) {
        b->Press();
        EXPECT_FALSE(DialogOpen());
        // The press has closed the dialog, so it is filled again to give the next button an open
        // dialog to close.
        D().SetData(c.keys, {});
      }
    SimpleMenu<DialogMenu>::Hide();
  }
}

TEST_F(StartMenus, TheDialogRunsTheCallersActionsKeepsItsListAndANewFillReplacesTheOld) {
  int quit = 0, stale = 0;
  // The second action is empty on purpose: the dialog has to supply its own closing action for it
  // without putting it into this list.
  std::vector<DialogMenu::Action> actions = {[&] { ++quit; }, nullptr};
  D().SetData({"Exit", "Yes", "No"}, actions);
  EXPECT_EQ("Yes", Caption(D().button2Text));
  EXPECT_EQ("No", Caption(D().button3Text));
  EXPECT_FALSE(actions[1]);  // the caller's list is not written into
  // Actions follow the order of the visible buttons. With two buttons the first action belongs to
  // button2, not to button1.
  D().button2->Press();
  EXPECT_EQ(1, quit);
  EXPECT_TRUE(DialogOpen());  // an action that does not close leaves it open

  D().SetData({"HaveProblem", "Retry", "Cancel"}, {[&] { ++stale; }});
  D().SetData({"HaveProblem", "Retry", "Cancel"}, {[&] { ++quit; }});
  // Had the second fill added its action to the first one's, this press would also raise stale.
  D().button2->Press();
  EXPECT_EQ(2, quit);
  EXPECT_EQ(0, stale);
  D().button3->Press();  // fewer actions than buttons: the missing one closes
  EXPECT_FALSE(DialogOpen());

  LogCapture log;
  Debug::setLogEnabled(true);
  // Without a key there is no message to show, so the dialog stays closed and logs the reason.
  D().SetData({}, {});
  EXPECT_FALSE(DialogOpen());
  EXPECT_TRUE(log.Contains("no message key"));
}

TEST_F(StartMenus, TheBusyOverlayCyclesItsFramesRestartsWhenShownAgainAndIgnoresTheBackKey) {
  SimpleMenu<LoadingMenu>::Show();
  LoadingMenu* overlay = Menu<LoadingMenu>::Instance();
  ASSERT_TRUE(overlay);
  // The entries hold no pictures, as only their number matters for the cycle. Hiding and showing
  // afterwards starts the cycle afresh with four frames.
  overlay->sprites.resize(4);
  SimpleMenu<LoadingMenu>::Hide();
  SimpleMenu<LoadingMenu>::Show();
  EXPECT_EQ(0, overlay->shownFrame());
  Frames(6);  // 0.1 s at 60 frames a second
  EXPECT_EQ(1, overlay->shownFrame());
  // 24 frames have passed in all, which is four steps of six frames, and step 4 of 4 wraps back to
  // 0.
  Frames(18);
  EXPECT_EQ(0, overlay->shownFrame());  // four frames every 0.4 s
  PressEscape();
  EXPECT_TRUE(Menu<LoadingMenu>::isOpen);
  // The key's release goes on to the start scene's exit question, above the overlay.
  ASSERT_TRUE(DialogOpen());
  SimpleMenu<DialogMenu>::Hide();
  // The overlay is moved off its first frame again, so that the 0 below comes from the restart.
  Frames(6);
  SimpleMenu<LoadingMenu>::Hide();
  SimpleMenu<LoadingMenu>::Show();
  EXPECT_EQ(0, overlay->shownFrame());

  // No frames: nothing is shown, and nothing divides by zero.
  SimpleMenu<LoadingMenu>::Hide();
  overlay->sprites.clear();
  SimpleMenu<LoadingMenu>::Show();
  Frames(30);
  // The value -1 stands for no frame, which a caller can tell from the valid index 0.
  EXPECT_EQ(-1, overlay->shownFrame());
}

TEST_F(StartMenus, ALoadingScreenFillsItsBarAndActivatesTheMainMenuOnceTheHeldLoadWaits) {
  GameObject* host = GameObject::Create("Loader");
  auto* screen = host->AddComponent<LoadingScreen>();
  GameObject* cover = GameObject::Create("Cover");
  cover->SetActive(false);
  screen->loadingScreenObj = cover;
  screen->slider = GameObject::Create("Bar")->AddComponent<Slider>();
  // The load replaces the scene that the host and the slider were made in. Both have to survive
  // it: the host runs the load, and the slider's value is read afterwards.
  DontDestroyOnLoad(host);
  DontDestroyOnLoad(screen->slider->gameObject());
  int loads = 0;
  // Only the exact route line of the menu counts, so other route messages during the load do not
  // disturb the number.
  const int listener = Route::AddListener([&](const std::string& line) {
    if (line == "scene 1 (NewMenu)") ++loads;
  });
  screen->LoadScreen();
  screen->LoadScreen();  // ignored: one load at a time
  EXPECT_TRUE(cover->activeSelf());
  ASSERT_TRUE(ReachesMainMenu(5));
  // The extra frames give a second load, if the repeated call had started one, time to appear in
  // the count.
  Frames(20);
  // The listener writes to loads by reference, so it has to go before that variable does.
  Route::RemoveListener(listener);
  EXPECT_EQ(1, loads);
  EXPECT_FLOAT_EQ(1, screen->slider->value());
}

TEST_F(StartMenus, TheToolkitLoadingPageDoesTheSameWithItsSlider) {
  GameObject* host = GameObject::Create("LoaderPage");
  auto* page = host->AddComponent<LoadingPageController>();
  GameObject* bar = GameObject::Create("Slider");
  auto* slider = bar->AddComponent<UISlider>();
  // This page is handed the object that carries the UISlider, not the component, so it has to find
  // the slider on it.
  page->slider = bar;
  DontDestroyOnLoad(host);
  DontDestroyOnLoad(bar);
  page->LoadScreen();
  // The repeated call comes while the first load is running and must not upset it: the menu still
  // opens and the bar ends at 1.
  page->LoadScreen();
  ASSERT_TRUE(ReachesMainMenu(5));
  EXPECT_FLOAT_EQ(1, slider->value());
}

}  // namespace
