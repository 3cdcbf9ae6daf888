// A small screen as the game builds them: a panel with a Persian label, a button and a scroll
// view, driven by touches through the input dispatcher.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/scene/Camera.h"
#include "platform/text/Localization.h"
#include "platform/text/PersianShaper.h"
#include "platform/text/Utf8.h"

namespace uitest {
namespace {

class SmallScreen : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The UI camera converts through the scene camera on its object, as in a built scene.
    auto* cam = camera->gameObject()->AddComponent<eng::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1;
    Localization::Reset();
    auto& loc = Localization::Instance();
    loc.LoadTable("Key\tEnglish\tFarsi\nPlay\tPlay\tبازی\nLevel\tLevel 12\tمرحله 12\n");
    loc.SetCurrentLanguage("Farsi");
    // What the game installs: every label's processed text goes through the shaper, with
    // Persian digits while the language is Persian.
    UILabel::onPostProcessText = [](UILabel&, std::string& text) {
      bool farsi = Localization::Instance().CurrentLanguage() == "Farsi";
      text = PersianShaper::ShapeMultiLine(text, farsi ? DigitMode::Persian : DigitMode::Keep);
    };
  }
  void TearDown() override {
    UILabel::onPostProcessText = nullptr;
    Localization::Reset();
    UiTest::TearDown();
  }
};

TEST_F(SmallScreen, PersianLabelButtonAndScrollViewWorkTogether) {
  GameObject* panelGo = NGUITools::AddChild(root, "Menu");
  panelGo->AddComponent<UIPanel>()->setDepth(1);

  auto* title = AddWidget<UILabel>(panelGo, "Title", {0, 250}, 400, 60);
  title->setOverflowMethod(UILabel::Overflow::ResizeFreely);
  title->gameObject()->AddComponent<UILocalize>()->key = "Play";
  auto* level = AddWidget<UILabel>(panelGo, "Level", {0, 180}, 400, 60);
  level->gameObject()->AddComponent<UILocalize>()->key = "Level";

  auto* playBg = AddWidget<UISprite>(panelGo, "PlayButton", {0, 100}, 200, 80, true);
  auto* play = playBg->gameObject()->AddComponent<UIButton>();
  int plays = 0;
  play->onClick.Add([&] { ++plays; });

  GameObject* listGo = NGUITools::AddChild(panelGo, "List");
  listGo->transform()->setLocalPosition({0, -150, 0});
  auto* listPanel = listGo->AddComponent<UIPanel>();
  listPanel->setDepth(2);
  listPanel->clipping = UIPanel::Clipping::SoftClip;
  listPanel->setBaseClipRegion({0, 0, 600, 150});
  auto* list = listGo->AddComponent<UIScrollView>();
  GameObject* gridGo = NGUITools::AddChild(listGo, "Grid");
  gridGo->transform()->setLocalPosition({-225, 0, 0});
  auto* grid = gridGo->AddComponent<UIGrid>();
  grid->cellWidth = 150;
  for (int i = 0; i < 10; ++i) {
    auto* card = AddWidget<UISprite>(gridGo, "Card" + std::to_string(i), {0, 0}, 140, 140, true);
    card->gameObject()->AddComponent<UIDragScrollView>();
  }
  int stopped = 0;
  list->onStoppedMoving.Add([&] { ++stopped; });
  Frames(2);

  // The labels show the shaped Persian texts, in visual order, with Persian digits.
  EXPECT_EQ(title->text(), "بازی");
  EXPECT_EQ(Utf8ToUtf32(title->processedText()), (std::u32string{0xFBFC, 0xFEAF, 0xFE8E, 0xFE91}));
  EXPECT_EQ(Utf8ToUtf32(title->processedText()).size() * 8, static_cast<size_t>(title->width()));
  std::u32string levelShown = Utf8ToUtf32(level->processedText());
  EXPECT_NE(levelShown.find(U"\u06F1\u06F2"), std::u32string::npos);
  EXPECT_EQ(levelShown.find(U"12"), std::u32string::npos);

  // A language change re-localises and re-shapes (English digits stay ASCII).
  Localization::Instance().SetCurrentLanguage("English");
  EXPECT_EQ(level->processedText(), "Level 12");
  Localization::Instance().SetCurrentLanguage("Farsi");

  // A tap on the button clicks it.
  Tap(ScreenAt({0, 100}));
  EXPECT_EQ(plays, 1);

  // The cards lie in a row from x -225; 1500 wide in a 600-wide view.
  float start = listGo->transform()->localPosition().x;
  EXPECT_EQ(start, 0);
  // A quick flick over the cards: the list keeps moving after the finger lifts, the button
  // is not clicked, and the list comes to rest inside its view.
  Swipe(ScreenAt({200, -150}), ScreenAt({-100, -150}), 5, 0, false);
  float atRelease = listGo->transform()->localPosition().x;
  Input::ReleaseTouch(0);
  Frames(1);
  Frames(1);
  EXPECT_LT(listGo->transform()->localPosition().x, atRelease);
  ASSERT_TRUE(FramesUntil([&] { return stopped > 0; }, 600));
  float rest = listGo->transform()->localPosition().x;
  EXPECT_LT(rest, atRelease);
  EXPECT_GE(rest, -900.5f);  // never left past the last card
  Bounds b = list->bounds();
  EXPECT_NEAR(listPanel->CalculateConstrainOffset(Vector2(b.min()), Vector2(b.max())).magnitude(), 0, 0.5f);
  EXPECT_EQ(plays, 1);

  // A tap on a card (not a drag) does not move the list (a press only rounds it to a
  // whole unit).
  Tap(ScreenAt({0, -150}));
  Frames(5);
  EXPECT_NEAR(listGo->transform()->localPosition().x, rest, 0.5f);
}

}  // namespace
}  // namespace uitest
