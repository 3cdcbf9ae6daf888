// The start of the store flavour (set as a test may, after the version check is made): the
// flavour's canvas, the intro's own login page, and its guest button reaching the main menu.
#include <gtest/gtest.h>

#include "scenes/IntroScene.h"
#include "shell/intro/Pre_Next.h"
#include "shell/start/CheckVersion.h"
#include "shell/start/StartSceneManager.h"
#include "shell/support/StartSceneFixture.h"

using namespace eng;

namespace {

// Pre_Next::page is static and outlives a test, so it is set to 1 both before and after each one.
class StoreFlavourStart : public testsupport::StartSceneTest {
 public:
  void SetUp() override {
    StartSceneTest::SetUp();
    Pre_Next::page = 1;
    scenes::RegisterIntro(engine());
  }
  void TearDown() override {
    Pre_Next::page = 1;
    StartSceneTest::TearDown();
  }
  // The flag is set once the scene has made CheckVersion and before any frame is stepped. Callers
  // step frames only after this, so the start runs with the chosen flavour.
  void Start(bool store) {
    LoadStart();
    ASSERT_TRUE(CheckVersion::Instance());
    CheckVersion::Instance()->googlePlay = store;
  }
  bool Active(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
};

TEST_F(StoreFlavourStart, EachFlavourShowsItsOwnCanvasOnTheStartScene) {
  Start(false);
  Frames(1);
  EXPECT_TRUE(Active("CommonCanvas"));
  EXPECT_FALSE(Active("GoogleCanvas"));
  RestartProgram();
  // The restart makes a new engine, and the base fixture registers just the start scene and the
  // main menu on it, so the intro has to be added again.
  scenes::RegisterIntro(engine());
  Start(true);
  Frames(1);
  EXPECT_FALSE(Active("CommonCanvas"));
  EXPECT_TRUE(Active("GoogleCanvas"));
}

TEST_F(StoreFlavourStart, ANewPlayerSignsInAsAGuestOnTheIntrosLoginPageAndReachesTheMainMenu) {
  Start(true);
  ASSERT_TRUE(WaitFor([&] { return Scene() == "Intro"; }));
  Frames(2);
  ASSERT_TRUE(Active("GuestButton"));
  ASSERT_TRUE(Tap("GuestButton"));
  EXPECT_TRUE(ReachesMainMenu());
}

TEST_F(StoreFlavourStart, AGuestSignInTheServerRefusesShowsItsMessageOnTheIntro) {
  Start(true);
  ASSERT_TRUE(WaitFor([&] { return Scene() == "Intro"; }));
  Frames(2);
  // Stopped only once the intro is up, so the failure falls on the guest sign-in and not on the
  // version check before it.
  StopServer();
  ASSERT_TRUE(Tap("GuestButton"));
  ASSERT_TRUE(WaitFor([&] { return Active("MessagePage"); }));
  EXPECT_EQ(Scene(), "Intro");
}

}  // namespace
