// Scroll views: dragging, the momentum that carries on after release, the pull back inside the
// panel, and the panel spring.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"

namespace uitest {
namespace {

class ScrollView : public UiTest {
 protected:
  // A 400 x 200 clipped view; six 100-wide items from x -200 to 400 (200 more than fits).
  void BuildView(UIProgressBar* horizontalBar = nullptr) {
    GameObject* go = NGUITools::AddChild(root, "Scroll");
    panel = go->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->setBaseClipRegion({0, 0, 400, 200});
    view = go->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Horizontal;
    view->horizontalScrollBar = horizontalBar;
    for (int i = 0; i < 6; ++i) {
      auto* item = AddWidget(go, "Item" + std::to_string(i), {-150.0f + 100 * i, 0}, 100, 100, true);
      item->gameObject()->AddComponent<UIDragScrollView>();
    }
    view->onDragStarted.Add([this] { ++started; });
    view->onDragFinished.Add([this] { ++finished; });
    view->onStoppedMoving.Add([this] { ++stopped; });
    Frames(1);
  }
  float x() const { return panel->transform()->localPosition().x; }
  Vector3 constrain() const {
    Bounds b = view->bounds();
    return panel->CalculateConstrainOffset(Vector2(b.min()), Vector2(b.max()));
  }

  UIPanel* panel = nullptr;
  UIScrollView* view = nullptr;
  int started = 0, finished = 0, stopped = 0;
};

TEST_F(ScrollView, FlickCoastsWithDampedMomentumAndSpringsBackInsideThePanel) {
  BuildView();
  auto cornersBefore = panel->worldCorners();

  // 240 pixels to the left in 30-pixel steps; the drag starts once past 40 pixels.
  Swipe(ScreenAt({100, 0}), ScreenAt({-140, 0}), 8, 0, false);
  float atRelease = x();
  // The drag starts at the first move that crosses onto another item; what the finger moved
  // before that does not count.
  EXPECT_LT(atRelease, -150);
  EXPECT_GE(atRelease, -240);
  EXPECT_EQ(started, 1);
  Vector3 momentum = view->currentMomentum();
  EXPECT_LT(momentum.x, 0);

  Input::ReleaseTouch(0);
  Frames(1);
  EXPECT_EQ(finished, 1);

  // It coasts on: each frame moves it further, by less than the frame before.
  std::vector<float> xs{atRelease, x()};
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    xs.push_back(x());
  }
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_LT(xs[i], xs[i - 1]) << "frame " << i;
  for (size_t i = 2; i < xs.size(); ++i)
    EXPECT_LT(xs[i - 1] - xs[i], xs[i - 2] - xs[i - 1]) << "frame " << i;

  // It overshoots the right end (x -200), then the spring brings it back and it stops.
  float lowest = x();
  bool done = FramesUntil(
      [&] {
        lowest = std::min(lowest, x());
        return stopped > 0;
      },
      600);
  ASSERT_TRUE(done);
  EXPECT_LT(lowest, -205);
  EXPECT_NEAR(x(), -200, 0.5f);
  EXPECT_NEAR(constrain().magnitude(), 0, 0.5f);
  auto* spring = panel->gameObject()->GetComponent<SpringPanel>();
  ASSERT_NE(spring, nullptr);
  EXPECT_FALSE(spring->enabled());
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(finished, 1);

  // The clip region stayed where it was on screen while the content slid through it.
  auto cornersAfter = panel->worldCorners();
  for (int i = 0; i < 4; ++i) EXPECT_LT((cornersAfter[i] - cornersBefore[i]).magnitude(), 1e-4f) << i;

  Frames(30);
  EXPECT_EQ(stopped, 1);
}

TEST_F(ScrollView, DragPastTheEdgeHalvesAndReleasesBack) {
  BuildView();
  // Pulling right from the left end: the content follows at half speed past the edge.
  Swipe(ScreenAt({-100, 0}), ScreenAt({140, 0}), 8, 0, false);
  // 210 pixels dragged (the first step crosses onto another item and starts the drag): the
  // first 30 move it up to the edge, the rest only half as far.
  EXPECT_NEAR(x(), 30 + 90, 1.0f);
  Input::ReleaseTouch(0);
  ASSERT_TRUE(FramesUntil([&] { return stopped > 0; }, 600));
  EXPECT_NEAR(x(), 0, 0.5f);
}

TEST_F(ScrollView, SpringPanelMovesAFixedShareOfTheDistancePerFrame) {
  BuildView();
  GameObject* go = panel->gameObject();
  int calls = 0;
  SpringPanel* seen = nullptr;
  SpringPanel* sp = SpringPanel::Begin(go, {-100, 0, 0}, 8);
  sp->onFinished = [&] {
    ++calls;
    seen = SpringPanel::current.get();
  };
  Frames(1);
  // Strength 8 at 60 frames per second: 1 - (1 - 0.008)^17 of the way.
  EXPECT_NEAR(x(), -100 * (1 - std::pow(0.992f, 17.0f)), 0.01f);
  EXPECT_NEAR(panel->clipOffset().x, -x(), 1e-3f);
  ASSERT_TRUE(FramesUntil([&] { return !sp->enabled(); }, 300));
  EXPECT_EQ(x(), -100);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, sp);
  EXPECT_EQ(SpringPanel::current.get(), nullptr);

  // Strength 10000 arrives in one frame; Begin clears an earlier callback.
  SpringPanel::Begin(go, {0, 0, 0}, 10000);
  Frames(1);
  EXPECT_EQ(x(), 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(ScrollView, ScrollBarFollowsAndDrivesTheView) {
  auto* bg = AddWidget(root, "Bar", {0, -200}, 400, 20);
  auto* thumb = AddWidget(bg->gameObject(), "Thumb", {0, 0}, 400, 20);
  auto* bar = bg->gameObject()->AddComponent<UIScrollBar>();
  bar->backgroundWidget = bg;
  bar->foregroundWidget = thumb;
  BuildView(bar);
  view->showScrollBars = UIScrollView::ShowCondition::Always;
  view->UpdateScrollbars(true);
  EXPECT_NEAR(bar->value(), 0, 1e-4f);
  EXPECT_NEAR(bar->barSize(), 400.0f / 600.0f, 1e-4f);
  // The handle covers the first two thirds of the bar.
  EXPECT_NEAR(thumb->drawRegion().z, 400.0f / 600.0f, 1e-4f);

  view->SetDragAmount(1, 0, true);
  EXPECT_NEAR(x(), -200, 1e-3f);
  EXPECT_NEAR(bar->value(), 1, 1e-4f);

  // Moving the bar scrolls the view.
  bar->setValue(0.5f);
  EXPECT_NEAR(x(), -100, 1e-3f);
  EXPECT_NEAR(panel->clipOffset().x, 100, 1e-3f);
}

TEST_F(ScrollView, WrapContentMakesAnEndlessList) {
  GameObject* go = NGUITools::AddChild(root, "Endless");
  auto* p = go->AddComponent<UIPanel>();
  p->clipping = UIPanel::Clipping::SoftClip;
  p->setBaseClipRegion({0, 0, 300, 100});
  auto* sv = go->AddComponent<UIScrollView>();
  GameObject* content = NGUITools::AddChild(go, "Content");
  auto* wrap = content->AddComponent<UIWrapContent>();
  for (int i = 0; i < 6; ++i) AddWidget(content, "Item" + std::to_string(i), {i * 100.0f, 0}, 90, 90);
  std::vector<std::pair<GameObject*, int>> shown;
  wrap->onInitializeItem.Add([&](GameObject* g, int, int real) { shown.emplace_back(g, real); });
  Frames(1);
  auto at = [&](int i) { return content->transform()->GetChild(i)->localPosition().x; };
  // Six items (600 long) around a view centred on 0: the two past +300 wrap to the left end;
  // items more than one item beyond the view are switched off.
  EXPECT_EQ(at(4), -200);
  EXPECT_EQ(at(5), -100);
  EXPECT_FALSE(content->transform()->GetChild(3)->gameObject()->activeSelf());  // at 300

  // Scrolling 250 to the left leaves the two leftmost items more than half the list's length
  // behind the view's centre: they jump to the right end and are told their new indices.
  shown.clear();
  sv->MoveRelative({-250, 0, 0});
  EXPECT_EQ(at(5), 500);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().first, content->transform()->GetChild(5)->gameObject());
  EXPECT_EQ(shown.back().second, 5);
  EXPECT_EQ(at(4), 400);
  EXPECT_TRUE(content->transform()->GetChild(3)->gameObject()->activeSelf());
  EXPECT_FALSE(sv->restrictWithinPanel);  // an endless list is not pulled back
}

TEST(ScrollMath, MomentumDampensToTheToolkitsTravel) {
  // A momentum dampened with strength 9 over a capped second travels about 6.6358 times itself.
  Vector3 v{1, 0, 0};
  Vector3 d = NGUIMath::SpringDampen(v, 9, 2.0f);
  EXPECT_NEAR(d.x, 6.6358f, 1e-3f);
  EXPECT_NEAR(v.x, std::pow(0.991f, 1000.0f), 1e-6f);
  EXPECT_NEAR(NGUIMath::SpringLerp(0.0f, 1.0f, 0.5f, 1 / 60.0f), 1 - std::pow(0.9995f, 17.0f), 1e-6f);
  // A box larger than the area is aligned to the nearer edge; a smaller one is kept inside.
  EXPECT_EQ(NGUIMath::ConstrainRect({-100, 0}, {100, 10}, {-50, 0}, {50, 10}), Vector2(0, 0));
  EXPECT_EQ(NGUIMath::ConstrainRect({-40, 0}, {160, 10}, {-50, 0}, {50, 10}), Vector2(-10, 0));
  EXPECT_EQ(NGUIMath::ConstrainRect({20, 0}, {70, 10}, {-50, 0}, {50, 10}), Vector2(-20, 0));
}

}  // namespace
}  // namespace uitest
