// The small scene components: the shine, the sprite-name list, the Persian shaping step, the
// playing-sounds key and the last-button recorder.
#include <gtest/gtest.h>

#include "platform/scene/AudioClip.h"
#include "platform/text/PersianShaper.h"
#include "platform/ui/UiFixture.h"
#include "shell/components/AnimationSpriteNameDB.h"
#include "shell/components/LastButton.h"
#include "shell/components/PlayingList.h"
#include "shell/components/ScrollPages.h"
#include "shell/components/SetPersian.h"
#include "shell/components/ShiningItem.h"

namespace {

using namespace eng;

class Shine : public uitest::UiTest {
 protected:
  // The renderer and the component under test share one object, so the tests read the effect from
  // that renderer's own material; the button is a separate widget that only offers a rectangle to
  // hit.
  void SetUp() override {
    UiTest::SetUp();
    AddWidget(root, "Button", {0, 0}, 100, 100, true);
    GameObject* go = GameObject::Create("Logo");
    renderer = go->AddComponent<SpriteRenderer>();
    shine = go->AddComponent<ShiningItem>();
  }
  float Value(const char* name) { return renderer->material()->GetFloat(name); }

  SpriteRenderer* renderer = nullptr;
  ShiningItem* shine = nullptr;
};

TEST_F(Shine, APointerOverAHitRectangleRunsOneShineAtATime) {
  // Two frames with no pointer down show that the mere presence of the button starts nothing.
  Frames(2);
  EXPECT_FALSE(shine->isShining());  // the pointer is over nothing
  Input::PressTouch(0, ScreenAt({10, 10}));
  Frames(1);
  ASSERT_TRUE(shine->isShining());
  EXPECT_FLOAT_EQ(Value("_Width"), 0.2f);
  EXPECT_LT(Value("_TimeController"), 0.05f);
  // At 60 frames a second, 30 frames are half of the one-second sweep, so the controller stands
  // near 0.5.
  Frames(30);
  EXPECT_NEAR(Value("_TimeController"), 0.5f, 0.05f);
  // Letting go in the middle of the sweep must not cut it short: the controller still runs on to
  // 1.
  Input::ReleaseTouch(0);
  Frames(31);
  EXPECT_FLOAT_EQ(Value("_TimeController"), 1);
  EXPECT_TRUE(shine->isShining());  // the second's pause after the sweep
  EXPECT_FLOAT_EQ(Value("_Width"), 0.2f);
  // By now 1 + 30 + 31 + 61 = 123 frames have passed since the press, just over the 120 that the
  // sweep and its pause take together. With no pointer down there is nothing to start another
  // shine, so the width falls back to 0.
  Frames(61);
  EXPECT_FALSE(shine->isShining());
  EXPECT_FLOAT_EQ(Value("_Width"), 0);
  // The next touch starts a new shine.
  Input::PressTouch(1, ScreenAt({-20, 0}));
  Frames(1);
  EXPECT_TRUE(shine->isShining());
  EXPECT_FLOAT_EQ(Value("_Width"), 0.2f);
}

// With no duration there is no fraction of elapsed time to work out, so the controller has to
// reach 1 directly; the pause afterwards still applies, which is why the shine ends only after the
// 65 further frames.
TEST_F(Shine, AZeroShiningTimeShowsTheWholeSweepAtOnce) {
  shine->shiningTime = 0;
  Input::PressTouch(0, ScreenAt({0, 0}));
  Frames(2);
  EXPECT_FLOAT_EQ(Value("_TimeController"), 1);
  Input::ReleaseTouch(0);
  Frames(65);
  EXPECT_FALSE(shine->isShining());
  EXPECT_FLOAT_EQ(Value("_Width"), 0);
}

using Components = testsupport::EngineTest;

TEST_F(Components, SpriteNamesWithThePrefixComeSortedAndWithoutAnAtlasTheListIsEmpty) {
  auto atlas = std::make_shared<const UIAtlas>(
      "Icons", std::vector<UISpriteData>{{.name = "btn_b"}, {.name = "icon"}, {.name = "btn_a"}});
  GameObject* go = GameObject::Create("Names");
  auto* sprite = go->AddComponent<UISprite>();
  sprite->setAtlas(atlas);
  // This object leaves mSprite unset, so the list has to come from the UISprite beside it; the
  // next one has no sprite of its own and is given this one, with no prefix to filter by.
  auto* db = go->AddComponent<AnimationSpriteNameDB>();
  db->mPrefix = "btn_";
  auto* all = GameObject::Create("All")->AddComponent<AnimationSpriteNameDB>();
  all->mSprite = Ref<UISprite>(sprite);
  auto* none = GameObject::Create("None")->AddComponent<AnimationSpriteNameDB>();
  // A name put in beforehand proves that the list is emptied when there is no atlas, and not
  // merely left as it was.
  none->mSpriteNames = {"stale"};
  Frames(1);
  EXPECT_EQ(db->mSpriteNames, (std::vector<std::string>{"btn_a", "btn_b"}));
  EXPECT_EQ(all->mSpriteNames, (std::vector<std::string>{"btn_a", "btn_b", "icon"}));
  EXPECT_TRUE(none->mSpriteNames.empty());
}

TEST_F(Components, SetPersianEnabledTwiceGivesTheSameShapedText) {
  const std::string source = "سلام دنیا";
  GameObject* go = GameObject::Create("Title");
  // The object stays inactive while it is put together, so that activation is the moment the text
  // gets shaped, with the source already in place.
  go->SetActive(false);
  auto* text = go->AddComponent<Text>();
  text->setText(source);
  auto* persian = go->AddComponent<SetPersian>();
  go->SetActive(true);
  const std::string shaped = text->text();
  EXPECT_EQ(shaped, PersianShaper::ShapeMultiLine(source, DigitMode::Keep));
  EXPECT_NE(shaped, source);
  // Enabling again finds text that is already shaped. Shaping that a second time would garble it,
  // so the component has to recognise its own output and go back to the source it kept.
  persian->setEnabled(false);
  persian->setEnabled(true);
  EXPECT_EQ(text->text(), shaped);
  EXPECT_EQ(persian->sourceText(), source);
  // A text set in between is the new source.
  persian->setEnabled(false);
  text->setText("خداحافظ");
  persian->setEnabled(true);
  EXPECT_EQ(text->text(), PersianShaper::ShapeMultiLine("خداحافظ", DigitMode::Keep));
}

TEST_F(Components, PlayingListLogsThePlayingSourcesOnlyInDeveloperRuns) {
  Debug::setLogEnabled(true);
  // The counter is static and keeps its value between tests, so it starts from zero here.
  PlayingList::pauseRequests = 0;
  GameObject* radio = GameObject::Create("Radio");
  auto* source = radio->AddComponent<AudioSource>();
  source->setClip(AudioClip::Create("song", 10));
  source->Play();
  GameObject::Create("Quiet")->AddComponent<AudioSource>();
  GameObject::Create("Dev")->AddComponent<PlayingList>();
  // This frame runs before the capture begins, so nothing logged while the component starts up is
  // counted below.
  Frames(1);
  LogCapture log;
  // The key is down for one frame and up for the next; the counts of 1 below show that one press
  // gives one listing and one pause request.
  Input::SetKey(KeyCode::A, true);
  Frames(1);
  Input::SetKey(KeyCode::A, false);
  Frames(1);
  EXPECT_EQ(log.Count("Radio is playing song"), 1);
  // Counting the bare phrase as well shows that the source named Quiet, which never played, adds
  // no line.
  EXPECT_EQ(log.Count(" is playing "), 1);
  EXPECT_EQ(log.Count("---------------------------"), 1);
  EXPECT_EQ(PlayingList::pauseRequests, 1);

  // With the log off (a release run) the component takes itself away.
  Debug::setLogEnabled(false);
  // The Ref turns false once its component is destroyed, so it can be tested where a raw pointer
  // would dangle.
  Ref<PlayingList> released(GameObject::Create("Release")->AddComponent<PlayingList>());
  Frames(2);
  EXPECT_FALSE(released);
  // The log switch is static too, so it is put back for the tests that run after this one.
  Debug::setLogEnabled(true);
}

TEST_F(Components, LastButtonRemembersTheButtonNameAndScrollPagesHoldsItsView) {
  GameObject* go = GameObject::Create("PlayButton");
  // The handler is called directly, without a Button: the name it stores is that of the object it
  // sits on.
  go->AddComponent<LastButton>()->OnClick();
  EXPECT_EQ(LastButton::lastButtonName, "PlayButton");
  GameObject* pages = GameObject::Create("Pages");
  pages->AddComponent<RectTransform>();
  auto* rect = pages->AddComponent<ScrollRect>();
  auto* holder = pages->AddComponent<ScrollPages>();
  Frames(1);
  EXPECT_EQ(holder->scrollRect(), rect);
}

}  // namespace
