// The start screen's own controls: the loading cover and the language toggle.
#include <gtest/gtest.h>

#include "platform/engine/PlayerPrefs.h"
#include "platform/text/Localization.h"
#include "shell/start/StartSceneManager.h"
#include "shell/support/StartSceneFixture.h"

using namespace eng;

namespace {

using StartScreen = testsupport::StartSceneTest;

// Counts the covers directly under their parent, 0 when the parent is not there. GameObject::Find
// gives back one object and could not show a duplicate.
int Covers() {
  int n = 0;
  if (GameObject* parent = GameObject::Find(StartSceneManager::kCoverParent))
    for (int i = 0; i < parent->transform()->childCount(); ++i)
      if (parent->transform()->GetChild(i)->gameObject()->name() == StartSceneManager::kCoverName) ++n;
  return n;
}

TEST_F(StartScreen, TheLoadingCoverIsMadeOnceAndHiddenWithoutFuss) {
  LoadStart();
  Frames(30);
  StartSceneManager* screen = StartSceneManager::Instance();
  ASSERT_TRUE(screen);
  // Takes away whatever cover the start has left, so that the next call meets none.
  screen->hideLoading();
  screen->hideLoading();  // none there: nothing happens
  Frames(1);
  screen->showLoading();
  screen->showLoading();
  EXPECT_EQ(Covers(), 1);
  EXPECT_EQ(GameObject::Find(StartSceneManager::kCoverName)->transform()->parent()->gameObject()->name(),
            StartSceneManager::kCoverParent);
  screen->hideLoading();
  screen->showLoading();  // in the same frame: a new cover, the old one goes
  // A hidden cover is destroyed later in the frame, so the count is right only after a step.
  // Counting before it could find the old cover beside the new one.
  Frames(1);
  EXPECT_EQ(Covers(), 1);
}

TEST_F(StartScreen, TheLanguageToggleOpensOnOnePressAndAppliesTheChoiceAtOnceOnTheNext) {
  LoadStart();
  Frames(30);
  StartSceneManager* screen = StartSceneManager::Instance();
  ASSERT_TRUE(screen);
  // The arrays are read by column, one column for each press, and the state carries over, so the
  // order matters. The first "Persian" opens the choice and leaves English stored. The second
  // closes it and stores Persian.
  const char* presses[] = {"Persian", "Persian", "English", "English", "Persian"};
  const bool open[] = {true, false, true, false, true};
  const char* stored[] = {"English", "Persian", "Persian", "English", "English"};
  // The stored name and the localization's name differ: "Persian" in the preferences is "Farsi"
  // here.
  const char* current[] = {"English", "Farsi", "Farsi", "English", "English"};
  for (int i = 0; i < 5; ++i) {
    screen->SetLanguage(presses[i]);
    EXPECT_EQ(screen->languageButton, open[i]) << i;
    EXPECT_EQ(PlayerPrefs::GetString("Language"), stored[i]) << i;
    EXPECT_EQ(Localization::Instance().CurrentLanguage(), current[i]) << i;
    EXPECT_EQ(screen->englishButton2->activeSelf(), open[i]) << i;
    // The Persian button shows when the choice is closed and Persian is stored, which in this
    // table is after the second press alone.
    EXPECT_EQ(screen->persianButton1->activeSelf(), !open[i] && std::string(stored[i]) == "Persian") << i;
  }
}

TEST_F(StartScreen, TheOnlinePanelOpensAndClosesByItsButtonsAndLeadsToTheNicknamePanel) {
  LoadStart();
  Frames(30);
  StartSceneManager* screen = StartSceneManager::Instance();
  ASSERT_TRUE(screen && screen->onlinePanel && screen->changeNamePanel);
  EXPECT_FALSE(screen->onlinePanel->activeSelf());
  ASSERT_TRUE(Tap("OpenOnlinePanel"));
  EXPECT_TRUE(screen->onlinePanel->activeSelf());
  ASSERT_TRUE(Tap("CloseOnlinePanel"));
  EXPECT_FALSE(screen->onlinePanel->activeSelf());
  // Opened again because the nickname panel is reached from here. Going there must also close the
  // online panel.
  ASSERT_TRUE(Tap("OpenOnlinePanel"));
  ASSERT_TRUE(Tap("ChangeNamePanel"));
  EXPECT_FALSE(screen->onlinePanel->activeSelf());
  EXPECT_TRUE(screen->changeNamePanel->activeSelf());
}

}  // namespace
