// Toolkit widgets: toggles, progress bars, tweeners, grids and tables, labels, sprites and
// widget bounds.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/text/Utf8.h"

namespace uitest {
namespace {

class Widgets : public UiTest {};

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
  std::vector<UIToggle*> toggles;
  std::vector<UIWidget*> marks;
  int changes = 0;
  for (int i = 0; i < 3; ++i) {
    auto* w = AddWidget(root, "Option" + std::to_string(i), {-200.0f + 200 * i, 0}, 100, 100, true);
    auto* t = w->gameObject()->AddComponent<UIToggle>();
    t->group = 7;
    t->instantTween = true;
    t->startsActive = i == 0;
    t->activeSprite = AddWidget(w->gameObject(), "Mark", {0, 0}, 50, 50);
    t->onChange.Add([&changes] { changes += UIToggle::current ? 1 : 100; });
    toggles.push_back(t);
    marks.push_back(t->activeSprite.get());
  }
  Frames(1);
  EXPECT_TRUE(toggles[0]->value());
  EXPECT_EQ(changes, 0);  // starting states do not notify
  EXPECT_EQ(marks[0]->alpha(), 1);
  EXPECT_EQ(marks[1]->alpha(), 0);

  Tap(ScreenAt({0, 0}));  // the middle one
  EXPECT_FALSE(toggles[0]->value());
  EXPECT_TRUE(toggles[1]->value());
  EXPECT_FALSE(toggles[2]->value());
  EXPECT_EQ(changes, 2);  // one off, one on; `current` was set each time
  EXPECT_EQ(UIToggle::GetActiveToggle(7), toggles[1]);
  EXPECT_EQ(marks[1]->alpha(), 1);
  EXPECT_EQ(marks[0]->alpha(), 0);

  // Clicking the one that is on cannot leave the group empty.
  Tap(ScreenAt({0, 0}));
  EXPECT_TRUE(toggles[1]->value());
  toggles[1]->setValue(false);
  EXPECT_TRUE(toggles[1]->value());
  EXPECT_EQ(changes, 2);

  // A group that may be empty lets it go.
  for (auto* t : toggles) t->optionCanBeNone = true;
  Tap(ScreenAt({0, 0}));
  EXPECT_EQ(UIToggle::GetActiveToggle(7), nullptr);
}

TEST_F(Widgets, ProgressBarListenersFireOnChange) {
  auto* bg = AddWidget<UISprite>(root, "Bar", {0, 0}, 300, 20);
  auto* fg = AddWidget<UISprite>(bg->gameObject(), "Fill", {0, 0}, 300, 20);
  fg->setType(UIBasicSprite::Type::Filled);
  fg->setFillDirection(UIBasicSprite::FillDirection::Horizontal);
  auto* bar = bg->gameObject()->AddComponent<UIProgressBar>();
  bar->backgroundWidget = bg;
  bar->foregroundWidget = fg;
  bar->Set(0.25f, false);
  std::vector<float> seen;
  bar->onChange.Add([&] { seen.push_back(UIProgressBar::current->value()); });
  Frames(1);
  EXPECT_TRUE(seen.empty());  // the start shows the value without notifying
  EXPECT_FLOAT_EQ(fg->fillAmount(), 0.25f);

  bar->setValue(0.5f);
  bar->setValue(0.5f);  // no change, no call
  bar->setValue(2.0f);  // clamped to 1
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(fg->fillAmount(), 1.0f);

  // With steps, a change inside one step shows nothing new and calls nobody.
  bar->numberOfSteps = 5;
  bar->setValue(0.5f);
  bar->setValue(0.55f);
  bar->setValue(0.9f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);

  // Without a filled sprite the foreground's drawn region follows the value.
  auto* plain = AddWidget(root, "Plain", {0, 100}, 200, 20);
  auto* bar2 = plain->gameObject()->AddComponent<UIProgressBar>();
  bar2->foregroundWidget = plain;
  bar2->fillDirection = UIProgressBar::FillDirection::RightToLeft;
  bar2->Set(0.3f, false);
  EXPECT_EQ(plain->drawRegion(), Vector4(0.7f, 0, 1, 1));
}

TEST_F(Widgets, SliderFollowsTheFinger) {
  auto* bg = AddWidget<UISprite>(root, "Slider", {0, 0}, 400, 40, true);
  auto* slider = bg->gameObject()->AddComponent<UISlider>();
  slider->backgroundWidget = bg;
  slider->foregroundWidget = bg;
  int finished = 0;
  slider->onDragFinished.Add([&] { ++finished; });
  Frames(1);
  Tap(ScreenAt({100, 0}));  // three quarters along
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  EXPECT_EQ(finished, 1);
  Swipe(ScreenAt({100, 0}), ScreenAt({-150, 0}), 5);
  EXPECT_NEAR(slider->value(), 0.125f, 1e-4f);
}

TEST_F(Widgets, TweenerPlaysForwardAndReverseWithOneFinishEach) {
  auto* w = AddWidget(root, "Dot", {0, 0}, 10, 10);
  auto* tp = w->gameObject()->AddComponent<TweenPosition>();
  tp->from = {0, 0, 0};
  tp->to = {100, 0, 0};
  tp->duration = 0.5f;
  tp->setEnabled(false);
  int finished = 0;
  UITweener* current = nullptr;
  tp->onFinished.Add([&] {
    ++finished;
    current = UITweener::current.get();
  });
  Frames(1);

  tp->PlayForward();
  Frames(15);  // a quarter second in
  EXPECT_NEAR(w->transform()->localPosition().x, 50, 4);
  EXPECT_EQ(finished, 0);
  Frames(30);
  EXPECT_EQ(w->transform()->localPosition().x, 100);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(current, tp);
  EXPECT_FALSE(tp->enabled());

  // Real time by default: a paused game still animates its UI.
  engine().setTimeScale(0);
  tp->PlayReverse();
  Frames(45);
  EXPECT_EQ(w->transform()->localPosition().x, 0);
  EXPECT_EQ(finished, 2);
  engine().setTimeScale(1);

  // Reset shows the start of the current direction (reverse: the end value).
  tp->ResetToBeginning();
  EXPECT_EQ(w->transform()->localPosition().x, 100);

  // An easing shapes the factor; Begin restarts from the current value.
  auto* ta = TweenAlpha::Begin(w->gameObject(), 0.2f, 0.0f);
  ta->method = UITweener::Method::EaseIn;
  Frames(6);
  EXPECT_GT(w->alpha(), 0.6f);  // ease-in: still mostly opaque halfway
  Frames(10);
  EXPECT_EQ(w->alpha(), 0);
}

TEST_F(Widgets, PlayTweenRunsTheTargetsTweensOnClick) {
  auto* button = AddWidget(root, "Open", {0, 0}, 100, 50, true);
  GameObject* popup = NGUITools::AddChild(root, "Popup");
  auto* grow = popup->AddComponent<TweenScale>();
  grow->from = {0, 0, 1};
  grow->to = {1, 1, 1};
  grow->duration = 0.1f;
  grow->setEnabled(false);
  auto* fade = popup->AddComponent<TweenAlpha>();
  fade->duration = 0.3f;
  fade->setEnabled(false);
  auto* play = button->gameObject()->AddComponent<UIPlayTween>();
  play->tweenTarget = popup;
  play->disableWhenFinished = UIPlayTween::DisableCondition::DisableAfterReverse;
  int finished = 0;
  play->onFinished.Add([&] { ++finished; });
  Frames(1);

  Tap(ScreenAt({0, 0}));
  Frames(30);
  EXPECT_EQ(popup->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(finished, 1);  // once, when the longer of the two ended
  EXPECT_TRUE(popup->activeSelf());

  play->playDirection = UITweener::Direction::Reverse;
  Tap(ScreenAt({0, 0}));
  Frames(30);
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(popup->activeSelf());  // switched off after the reverse run
}

TEST_F(Widgets, GridRepositionPlacesChildrenInCells) {
  GameObject* gridGo = NGUITools::AddChild(root, "Grid");
  auto* grid = gridGo->AddComponent<UIGrid>();
  grid->cellWidth = 100;
  grid->cellHeight = 50;
  grid->maxPerLine = 2;
  grid->sorting = UIGrid::Sorting::Alphabetic;
  grid->hideInactive = true;
  for (const char* name : {"d", "b", "hidden", "a", "c"}) AddWidget(gridGo, name, {500, 500}, 10, 10);
  gridGo->transform()->Find("hidden")->gameObject()->SetActive(false);
  Frames(1);
  auto at = [&](const char* n) { return gridGo->transform()->Find(n)->localPosition(); };
  EXPECT_EQ(at("a"), Vector3(0, 0, 0));
  EXPECT_EQ(at("b"), Vector3(100, 0, 0));
  EXPECT_EQ(at("c"), Vector3(0, -50, 0));
  EXPECT_EQ(at("d"), Vector3(100, -50, 0));
  EXPECT_EQ(at("hidden"), Vector3(500, 500, 0));

  // Centred: the block of cells is centred on the grid.
  grid->pivot = UIWidget::Pivot::Center;
  grid->Reposition();
  EXPECT_EQ(at("a"), Vector3(-50, 25, 0));
  EXPECT_EQ(at("d"), Vector3(50, -25, 0));

  // Vertical columns; repositionNow lays out at the next frame.
  grid->arrangement = UIGrid::Arrangement::Vertical;
  grid->pivot = UIWidget::Pivot::TopLeft;
  grid->repositionNow(true);
  EXPECT_EQ(at("b"), Vector3(50, 25, 0));
  Frames(1);
  EXPECT_EQ(at("b"), Vector3(0, -50, 0));
  EXPECT_EQ(at("c"), Vector3(100, 0, 0));
}

TEST_F(Widgets, TableLaysOutByChildSizes) {
  GameObject* tableGo = NGUITools::AddChild(root, "Table");
  auto* table = tableGo->AddComponent<UITable>();
  table->columns = 2;
  table->padding = {5, 5};
  auto* a = AddWidget(tableGo, "a", {0, 0}, 100, 40);
  auto* b = AddWidget(tableGo, "b", {0, 0}, 60, 20);
  auto* c = AddWidget(tableGo, "c", {0, 0}, 80, 30);
  Frames(1);
  // Cells are placed from the top-left corner; a column is as wide as its widest child.
  auto topLeft = [&](UIWidget* w) {
    return Vector2(w->CalculateBounds(tableGo->transform()).min()) + Vector2(0, static_cast<float>(w->height()));
  };
  auto near = [](Vector2 a, Vector2 b) { return (a - b).magnitude() < 1e-3f; };
  EXPECT_TRUE(near(topLeft(a), {5, -5}));
  EXPECT_TRUE(near(topLeft(b), {5 + 100 + 10, -5}));
  EXPECT_TRUE(near(topLeft(c), {5, -5 - 40 - 10}));
}

TEST_F(Widgets, LabelProcessesTextSafely) {
  auto* label = AddWidget<UILabel>(root, "Label", {0, 0}, 95, 50);
  label->setFontSize(20);  // default font: 10 wide per character, 24 per line: two lines fit
  label->setOverflowMethod(UILabel::Overflow::ClampContent);
  label->setText("one two three four");
  EXPECT_EQ(label->processedText(), "one two\nthree");
  // Malformed UTF-8 comes out as replacement characters.
  label->setText("ok\xFF\xC3");
  EXPECT_EQ(eng::Utf8ToUtf32(label->processedText()), (std::u32string{'o', 'k', 0xFFFD, 0xFFFD}));

  // The processed-text hook runs after wrapping, on every change.
  int calls = 0;
  UILabel::onPostProcessText = [&](UILabel&, std::string& text) {
    ++calls;
    text = "[" + text + "]";
  };
  label->setText("one two three four");
  EXPECT_EQ(label->processedText(), "[one two\nthree]");
  EXPECT_EQ(label->processedText(), "[one two\nthree]");
  EXPECT_EQ(calls, 1);
  UILabel::onPostProcessText = nullptr;

  // Resize freely: the widget takes the size of its text.
  label->setOverflowMethod(UILabel::Overflow::ResizeFreely);
  label->setText("abcdef\nab");
  label->processedText();
  EXPECT_EQ(label->width(), 60);
  EXPECT_EQ(label->height(), 48);

  // Shrink: the font gets smaller until the text fits.
  label->setOverflowMethod(UILabel::Overflow::ShrinkContent);
  label->SetDimensions(50, 24);
  label->setText("abcdefghij");
  EXPECT_EQ(label->finalFontSize(), 10);
  EXPECT_EQ(label->processedText(), "abcdefghij");

  // Automatic alignment follows the pivot; the settings hook sees (and may change) it.
  label->setRawPivot(UIWidget::Pivot::Right);
  EXPECT_EQ(label->printSettings().alignment, NGUIText::Alignment::Right);
  label->setAlignment(static_cast<NGUIText::Alignment>(5));
  UILabel::onApplySettings = [](UILabel&, NGUIText::Settings& s) {
    if (static_cast<int>(s.alignment) == 5) s.alignment = NGUIText::Alignment::Left;
  };
  EXPECT_EQ(label->printSettings().alignment, NGUIText::Alignment::Left);
  UILabel::onApplySettings = nullptr;
}

TEST_F(Widgets, UnknownNamesLogAndShowDefaults) {
  LogCapture log;
  Font::Register(std::make_shared<Font>("Persian", 0.6f));
  UIAtlas::Register(std::make_shared<UIAtlas>("Digits", std::vector<UISpriteData>{{"1", 0, 0, 20, 30}}));

  auto* label = AddWidget<UILabel>(root, "Label", {0, 0}, 100, 40);
  label->setTrueTypeFont("Persian");
  EXPECT_EQ(label->trueTypeFont()->name(), "Persian");
  label->setTrueTypeFont("Nope");
  EXPECT_EQ(label->trueTypeFont(), Font::Default());
  EXPECT_TRUE(log.Contains("Nope"));

  auto* sprite = AddWidget<UISprite>(root, "Digit", {0, 0}, 10, 10);
  sprite->setAtlas("Digits");
  sprite->setSpriteName("1");
  EXPECT_TRUE(sprite->isValid());
  sprite->MakePixelPerfect();
  EXPECT_EQ(sprite->localSize(), Vector2(20, 30));
  log.Clear();
  for (int i = 0; i < 3; ++i) sprite->setSpriteName("-3");
  EXPECT_FALSE(sprite->isValid());
  EXPECT_EQ(sprite->spriteName(), "-3");
  EXPECT_EQ(log.Count("'-3'"), 1);  // once per name, not every frame it is set
  sprite->setAtlas("Missing");
  EXPECT_TRUE(log.Contains("Missing"));
  EXPECT_EQ(sprite->GetAtlasSprite(), nullptr);
}

TEST_F(Widgets, OwnAndWholeBoundsRelativeToATransform) {
  GameObject* holder = NGUITools::AddChild(root, "Holder");
  holder->transform()->setLocalPosition({100, 0, 0});
  auto* w = AddWidget(holder, "W", {10, 0}, 40, 20);
  w->setRawPivot(UIWidget::Pivot::BottomLeft);
  auto* child = AddWidget(w->gameObject(), "Child", {50, 0}, 20, 20);
  child->transform()->setLocalScale({2, 2, 1});
  Frames(1);
  Bounds own = w->CalculateBounds(root->transform());
  EXPECT_EQ(own.min(), Vector3(110, 0, 0));
  EXPECT_EQ(own.max(), Vector3(150, 20, 0));
  Bounds whole = NGUIMath::CalculateRelativeWidgetBounds(root->transform(), w->transform());
  EXPECT_EQ(whole.min(), Vector3(110, -20, 0));
  EXPECT_EQ(whole.max(), Vector3(180, 20, 0));
  child->gameObject()->SetActive(false);
  whole = NGUIMath::CalculateRelativeWidgetBounds(root->transform(), w->transform());
  EXPECT_EQ(whole.max(), Vector3(150, 20, 0));
  // Corners go bottom-left, top-left, top-right, bottom-right.
  auto c = w->localCorners();
  EXPECT_EQ(c[1], Vector3(0, 20, 0));
  EXPECT_EQ(c[3], Vector3(40, 0, 0));
}

}  // namespace
}  // namespace uitest
