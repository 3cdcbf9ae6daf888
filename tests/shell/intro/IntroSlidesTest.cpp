// The intro's four slides: the step timing, the glide, the end of the intro, the store
// flavour's automatic advance and its way out; the flavour switch of the canvases.
#include <gtest/gtest.h>

#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/canvas/Button.h"
#include "scenes/IntroScene.h"
#include "shell/intro/ChangeText.h"
#include "shell/intro/Pre_Next.h"
#include "shell/intro/ScrollSnapRect.h"
#include "shell/intro/TouchTexts.h"
#include "shell/start/StartSceneManager.h"
#include "shell/start/CheckVersion.h"
#include "shell/start/Googlestate.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Runs the real intro scene beside an empty start scene, so that leaving the intro shows up as a
// change of the active scene's name. The flavour is chosen by calling Version before Load, since
// the scene reads it as it starts.
class IntroSlides : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    // The page number is static and outlives the scene, so it is reset both before and after each
    // test; otherwise a test that stops on slide 3 would have the next one begin there.
    Pre_Next::page = 1;
    scenes::RegisterIntro(engine());
    engine().RegisterScene(0, "Start", [] {});
  }
  void TearDown() override {
    Pre_Next::page = 1;
    EngineTest::TearDown();
  }
  // A version controller that outlives the scene loads, as the services object's does.
  CheckVersion* Version(bool store) {
    GameObject* go = GameObject::Create("Services");
    auto* v = go->AddComponent<CheckVersion>();
    v->googlePlay = store;
    // Without this the controller would go with the old scene, and the checks on it after a scene
    // change would read a destroyed object.
    DontDestroyOnLoad(go);
    return v;
  }
  void Load() { ASSERT_TRUE(engine().LoadSceneNow(scenes::kIntroSceneIndex)); }
  bool Active(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  // Answers false for a missing or hidden button, so ASSERT_TRUE(Press(...)) also proves that the
  // player could have pressed it at that moment.
  bool Press(const char* name) {
    GameObject* go = GameObject::Find(name);
    if (!go || !go->activeInHierarchy()) return false;
    go->GetComponent<Button>()->Press();
    return true;
  }
  // Converts to frames at 60 a second; the added half rounds to the nearest frame where the cast
  // alone would cut down. Seconds(1.2f) is 72 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  float CameraX() { return GameObject::Find("Main Camera")->transform()->localPosition().x; }
  std::string Scene() { return engine().activeScene().name; }
};

TEST_F(IntroSlides, EnteringTheIntroFillsThePlayChargesToSix) {
  PlayerPrefs::SetInt("LeftGames", 2);
  Load();
  Frames(2);
  EXPECT_EQ(PlayerPrefs::GetInt("LeftGames"), 6);
}

// Measured from the press: at 0.3 s the buttons are gone but slide 2 is not there yet, at 0.7 s it
// is, at 1.7 s slide 1 is hidden, and at 2.9 s the camera has arrived and the buttons are back.
TEST_F(IntroSlides, NextShowsTheNextSlideAfterHalfASecondAndTheButtonsOnlyAfterTheGlide) {
  Load();
  Frames(2);
  EXPECT_TRUE(Active("Next"));
  EXPECT_FALSE(Active("Previous"));
  ASSERT_TRUE(Press("Next"));
  Seconds(0.3f);
  EXPECT_FALSE(Active("Googlepage2"));
  EXPECT_FALSE(Active("Next"));
  Seconds(0.4f);
  EXPECT_TRUE(Active("Googlepage2"));
  Seconds(1.0f);
  EXPECT_FALSE(Active("Googlepage1")) << "the old slide is hidden a second after its fade";
  EXPECT_FALSE(Active("Next"));
  Seconds(1.2f);
  EXPECT_NEAR(CameraX(), 4.63f, 1e-3f);
  EXPECT_TRUE(Active("Next"));
  EXPECT_TRUE(Active("Previous"));
  EXPECT_EQ(Pre_Next::page, 2);
}

TEST_F(IntroSlides, APressDuringAGlideIsIgnored) {
  Load();
  Frames(2);
  // Click is called on the component itself because the buttons are hidden during a glide; this
  // way the component's own guard is tested. Three clicks move on by one page.
  auto* steps = GameObject::Find("Buttons")->GetComponent<Pre_Next>();
  steps->Click();
  Seconds(0.2f);
  steps->Click();
  steps->Click();
  Seconds(3);
  EXPECT_EQ(Pre_Next::page, 2);
}

TEST_F(IntroSlides, NextOnTheLastSlideMarksTheIntroSeenAndReloadsTheStartScene) {
  CheckVersion* version = Version(false);
  Load();
  Frames(2);
  // Three presses go from slide 1 to 4. The three seconds after each let the glide finish, since
  // Press fails while the button is hidden.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Press("Next")) << i;
    Seconds(3);
  }
  EXPECT_EQ(Pre_Next::page, 4);
  // Going back to slide 3 and on again shows that reaching the last slide does not end the intro;
  // only Next pressed on it does.
  ASSERT_TRUE(Press("Previous"));
  Seconds(3);
  EXPECT_EQ(Pre_Next::page, 3);
  ASSERT_TRUE(Press("Next"));
  Seconds(3);
  ASSERT_TRUE(Press("Next"));
  Seconds(0.2f);
  EXPECT_EQ(Scene(), "Start");
  EXPECT_TRUE(version->tutorialShowed);
  // The page number is back at 1, so that an intro opened later starts from its first slide.
  EXPECT_EQ(Pre_Next::page, 1);
}

TEST_F(IntroSlides, TheStoreFlavourAdvancesByItselfAndKeepsAWayOutOfTheLastSlide) {
  Version(true);
  Load();
  Frames(2);
  EXPECT_TRUE(Active("page1"));
  EXPECT_FALSE(Active("Next"));
  // A step comes about every four seconds: page 2 by 4.1 s, and two steps later, at 12.1 s, page
  // 4.
  Seconds(4.1f);
  EXPECT_EQ(Pre_Next::page, 2);
  Seconds(8);
  EXPECT_EQ(Pre_Next::page, 4);
  EXPECT_FALSE(Active("Next"));
  // No step follows page 4. The button hidden so far appears once the last glide is over, and is
  // the way on to the start scene.
  Seconds(4.2f);
  EXPECT_NEAR(CameraX(), 16.5f, 1e-3f);
  ASSERT_TRUE(Press("Next"));
  Seconds(0.2f);
  EXPECT_EQ(Scene(), "Start");
}

// The item has none of the text children that the fade works on, yet its parent slide must still
// be hidden after the usual second.
TEST_F(IntroSlides, ASlideItemWithoutItsTextChildrenIsSkipped) {
  GameObject* slide = GameObject::Create("Slide");
  GameObject* item = GameObject::Create("Item");
  item->transform()->SetParent(slide->transform(), false);
  auto* text = item->AddComponent<ChangeText>();
  text->text = "hello";
  Frames(2);
  text->diable();
  Seconds(1.2f);
  EXPECT_FALSE(slide->activeSelf());
}

}  // namespace

namespace {

TEST_F(IntroSlides, TheFlavourSwitchHidesTheOtherFlavoursCanvas) {
  for (bool store : {false, true}) {
    CheckVersion* version = Version(store);
    GameObject* common = GameObject::Create("common");
    GameObject* google = GameObject::Create("google");
    // The component is not handed the controller and has to find it in the scene, so each round
    // must have exactly one.
    auto* flavour = GameObject::Create("Flavour")->AddComponent<Googlestate>();
    flavour->commonCanvas = common;
    flavour->googleCanvas = google;
    Frames(1);
    EXPECT_EQ(common->activeSelf(), !store);
    EXPECT_EQ(google->activeSelf(), store);
    // Destroyed at once, so that the first round's controller cannot answer for the second round.
    Engine::current().DestroyImmediate(version->gameObject());
    Frames(1);
  }
}

}  // namespace

namespace {

TEST_F(IntroSlides, TheStoreFlavoursTextPanelComesOnATouchAfterTheGlideAndHidesWhenLeftAlone) {
  Version(true);
  Load();
  Frames(2);
  auto* touch = GameObject::Find("TouchLayer")->GetComponent<TouchTexts>();
  ASSERT_TRUE(touch && touch->scrollabletext);
  PointerEventData e;
  touch->OnPointerDown(e);
  EXPECT_FALSE(touch->scrollabletext->activeSelf());  // the glide is still on
  // The four slides have to play through before the flag is set; until then a touch leaves the
  // panel closed.
  Seconds(16.2f);
  ASSERT_TRUE(TouchTexts::animationEnded);
  touch->OnPointerDown(e);
  EXPECT_TRUE(touch->scrollabletext->activeSelf());
  Frames(1);
  ASSERT_TRUE(ScrollSnapRect::instance);
  EXPECT_EQ(ScrollSnapRect::instance->pageCount(), 4);
  ScrollSnapRect::instance->NextScreen();
  Seconds(1);
  EXPECT_EQ(ScrollSnapRect::instance->currentPage(), 1);
  // Hidden timeHiding seconds after the scroller came to rest, unless touched again.
  Seconds(static_cast<float>(touch->timeHiding) - 1.5f);
  // This touch restarts the wait. Without it the panel would have been due to hide within the two
  // seconds that follow; with it, only two seconds of the new wait have gone by.
  touch->OnPointerDown(e);
  Seconds(2);
  EXPECT_TRUE(touch->scrollabletext->activeSelf());
  // Now timeHiding + 2 seconds have passed since the last touch, so the panel is hidden.
  Seconds(static_cast<float>(touch->timeHiding));
  EXPECT_FALSE(touch->scrollabletext->activeSelf());
}

TEST_F(IntroSlides, TheIntrosStartScreenShowsItsLoginPageInTheStoreFlavourOnly) {
  for (bool store : {false, true}) {
    CheckVersion* version = Version(store);
    Load();
    Frames(2);
    StartSceneManager* screen = StartSceneManager::Instance();
    if (!store) {
      EXPECT_FALSE(GameObject::Find("IntroLoginCanvas"));  // switched itself off
    } else {
      ASSERT_TRUE(screen);
      EXPECT_TRUE(Active("GuestButton"));
      EXPECT_TRUE(Active("RegisterWithGoogle"));
      EXPECT_FALSE(screen->canvasText->activeSelf());
      // The checks after this press run with no frame in between, so the pages have to be swapped
      // within the press itself.
      ASSERT_TRUE(Press("RegisterWithGoogle"));
      EXPECT_TRUE(Active("registerGooglePage"));
      EXPECT_FALSE(Active("GuestButton"));
    }
    Engine::current().DestroyImmediate(version->gameObject());
    // Loading the start scene removes the intro's objects, so the second round's searches by name
    // cannot meet those of the first.
    ASSERT_TRUE(engine().LoadSceneNow(0));
    Frames(1);
  }
}

}  // namespace
