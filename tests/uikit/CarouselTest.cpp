// Paging carousels: the page picked on release, page turns by swipe length, the panel spring,
// page dots, default pages, click-to-centre and the grid carousel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiFixture.h"
#include "uikit/carousel/CenterOnChildsNewGrid.h"
#include "uikit/layout/Grid.h"
#include "uikit/carousel/SpringPanel.h"
#include "uikit/carousel/UICenterOnChild.h"
#include "uikit/carousel/UICenterOnClick.h"
#include "uikit/utilities/UIToolkitAdditions.h"

namespace uikittest {
namespace {

using namespace eng;
using GameSpring = ::SpringPanel;

// Builds a clipped scroll view with pages 600 apart and checks which page a carousel picks and
// where the panel then travels. A release sets the touch, calls Recenter and clears the touch; the
// carousel picks a page and starts a spring on the view, which moves the panel over the following
// frames. Page n is centred when the panel stands at x = -600 * n. Screen::width and
// UICamera::currentTouch are static, so tests that change them must restore them.
class Carousel : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UIToolkitAdditions::Install();
  }
  void TearDown() override {
    UICamera::currentTouch = nullptr;
    UiTest::TearDown();
  }

  // A 600 x 300 horizontal view; pages 600 apart on its content object.
  GameObject* BuildView(int pages, UIScrollView::Movement movement = UIScrollView::Movement::Horizontal) {
    // Pages are appended to the page list and never cleared here, so a test that builds a second
    // view must empty the list first. At 500 wide and 600 apart, neighbouring pages leave a gap of
    // 100.
    view = NGUITools::AddChild(root, "View");
    panel = view->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->setBaseClipRegion({0, 0, 600, 300});
    scroll = view->AddComponent<UIScrollView>();
    scroll->movement = movement;
    content = NGUITools::AddChild(view, "Content");
    for (int i = 0; i < pages; ++i) page.push_back(AddWidget(content, "Page" + std::to_string(i), {600.0f * i, 0}, 500, 300));
    return content;
  }
  // Call this after the pages exist and Screen::width is set, since the frame run here fixes the
  // threshold and centres a page. A test that must set fields before that frame adds the component
  // itself.
  UICenterOnChild* AddCarousel() {
    carousel = content->AddComponent<UICenterOnChild>();
    Frames(1);  // first frame: threshold and the first centring
    return carousel;
  }
  float PanelX() const { return view->transform()->localPosition().x; }
  // Null until something has started a spring. A finished spring stays on the view, switched off,
  // so a test for a running one must look at enabled() too.
  GameSpring* Spring() const { return view->GetComponent<GameSpring>(); }
  // A release after a drag of `dx` pixels, as the scroll view reports it.
  void ReleaseAfter(float dx) {
    // The touch exists only while Recenter runs, so later frames do not see a finger still down. A
    // negative dx is a swipe to the left, towards the next page.
    UICamera::currentTouch = std::make_shared<UICamera::MouseOrTouch>();
    UICamera::currentTouch->totalDelta = {dx, 0};
    carousel->Recenter();
    UICamera::currentTouch = nullptr;
  }
  // Two seconds of frames. At strength 8 a frame covers about 12.8% of what is left, so of 600
  // units far less than a thousandth would remain.
  void Settle() { Frames(120); }

  GameObject* view = nullptr;
  GameObject* content = nullptr;
  UIPanel* panel = nullptr;
  UIScrollView* scroll = nullptr;
  UICenterOnChild* carousel = nullptr;
  std::vector<UIWidget*> page;
};

TEST_F(Carousel, ASwipeTurnsOnePageOnlyPastTheThreshold) {
  // Must come before AddCarousel, whose frame works out the threshold: 135 is an eighth of 1080.
  Screen::width = 1080;
  BuildView(3);
  AddCarousel();
  EXPECT_FLOAT_EQ(carousel->nextPageThreshold, 135);
  EXPECT_EQ(carousel->centeredObject(), page[0]->gameObject());

  struct Case {
    int from;
    float dx;
    int to;
  };
  const Case cases[] = {
      {0, -135, 0},  // exactly the threshold snaps back
      {0, -136, 1},  {1, -136, 2}, {2, 136, 1}, {1, 135, 1},
      {0, 136, 0},   // no page before the first
      {2, -136, 2},  // none after the last
  };
  for (const Case& c : cases) {
    // Each case starts from a page at rest. The swipe length only counts while the page nearest
    // the centre is still the centred one, so a panel left between pages would test something
    // else.
    carousel->CenterOn(page[c.from]->transform());
    Settle();
    ReleaseAfter(c.dx);
    EXPECT_EQ(carousel->CurrentSelectedIndex(), c.to) << c.from << " " << c.dx;
    Settle();
    EXPECT_NEAR(PanelX(), -600.0f * c.to, 0.5f) << c.from << " " << c.dx;
  }
  // The width is shared by all tests; left at 1080 it would change the threshold of the next
  // carousel.
  Screen::width = 1280;
}

TEST_F(Carousel, AFingerSwipeOnThePagesTurnsOnePage) {
  BuildView(3);
  for (UIWidget* p : page) {
    // This test goes through real touch input: the collider lets the finger hit the page, and the
    // drag component passes the movement on to the scroll view.
    NGUITools::AddWidgetCollider(p->gameObject());
    p->gameObject()->AddComponent<UIDragScrollView>();
  }
  AddCarousel();
  Swipe(ScreenAt({150, 0}), ScreenAt({-150, 0}), 10);
  Settle();
  EXPECT_EQ(carousel->CurrentSelectedIndex(), 1);
  EXPECT_NEAR(PanelX(), -600, 0.5f);
  // A short drag back snaps back to the same page.
  Swipe(ScreenAt({0, 0}), ScreenAt({100, 0}), 5);
  Settle();
  EXPECT_EQ(carousel->CurrentSelectedIndex(), 1);
  EXPECT_NEAR(PanelX(), -600, 0.5f);
}

TEST_F(Carousel, AWrappingCarouselTurnsFromTheEndsToTheOtherEnd) {
  Screen::width = 1080;
  BuildView(3);
  // The item size has to equal the page spacing for wrapped pages to line up. Only the index is
  // checked below, because wrapping moves pages and page 2 need not lie at 1200.
  content->AddComponent<UIWrapContent>()->itemSize = 600;
  AddCarousel();
  carousel->CenterOn(page[0]->transform());
  Settle();
  ReleaseAfter(136);
  EXPECT_EQ(carousel->CurrentSelectedIndex(), 2);
  carousel->CenterOn(page[2]->transform());
  Settle();
  ReleaseAfter(-136);
  EXPECT_EQ(carousel->CurrentSelectedIndex(), 0);
  Screen::width = 1280;
}

TEST_F(Carousel, PageTurnsSkipInactivePages) {
  Screen::width = 1080;
  BuildView(4);
  // The index still counts the inactive page: the next active one after page 0 is reported as 2,
  // not 1.
  page[1]->gameObject()->SetActive(false);
  AddCarousel();
  ReleaseAfter(-136);
  EXPECT_EQ(carousel->CurrentSelectedIndex(), 2);
  EXPECT_EQ(carousel->centeredObject(), page[2]->gameObject());
  Settle();
  ReleaseAfter(136);
  EXPECT_EQ(carousel->CurrentSelectedIndex(), 0);
  Screen::width = 1280;
}

TEST_F(Carousel, MomentumMovesThePickAndAFlingTurnsNoFurtherPage) {
  BuildView(3);
  AddCarousel();
  // Momentum that carries the pick point 0.6 pages to the right (world units).
  const float pageGap = page[1]->transform()->position().x - page[0]->transform()->position().x;
  const float needed = 0.6f * pageGap / 0.01f;
  const float perUnit = UICenterOnChildBase::DampenedTravel({1, 0, 0}).x;
  EXPECT_NEAR(perUnit, 6.6358f, 1e-3f);
  // Divides the wanted travel by the travel per unit of momentum and by the view's own factor, so
  // the pick point lands 0.6 pages on. That is past the halfway mark, so page 1 is nearest.
  // Negative momentum moves the content left and the pick point right.
  scroll->setCurrentMomentum({-needed / perUnit / scroll->momentumAmount, 0, 0});
  ReleaseAfter(-400);  // far past the threshold, but the pick already left the centred page
  EXPECT_EQ(carousel->CurrentSelectedIndex(), 1);
  EXPECT_EQ(scroll->currentMomentum().x < 0, true);  // the carousel only read it
}

TEST_F(Carousel, TwoPagesAtTheSameDistanceGoToTheEarlierOne) {
  BuildView(2);
  // Both pages lie 300 from the centre. They are moved before AddCarousel because its frame does
  // the centring.
  page[0]->transform()->setLocalPosition({-300, 0, 0});
  page[1]->transform()->setLocalPosition({300, 0, 0});
  AddCarousel();
  EXPECT_EQ(carousel->centeredObject(), page[0]->gameObject());
}

TEST_F(Carousel, TheSpringCoversAFixedShareOfTheWayPerFrame) {
  // The expected shares follow from one step of strength * 0.001 per whole millisecond. Strength 8
  // over 17 ms leaves 0.992^17, about 0.872, so 0.128 is covered. 0.4 ms rounds to no step at all,
  // 5 s counts as 1000 steps, and strength 10000 is capped at the full way in one step.
  struct Step {
    float strength, dt, share;
  };
  // 17 ms frames at 60 per second.
  const Step steps[] = {{8, 0.017f, 0.12760f}, {0.5f, 0.017f, 0.00846f}, {10000, 0.017f, 1.0f},
                        {8, 0.0004f, 0.0f},     {8, 5.0f, 0.99967f},      {13, 0.0333f, 0.35067f}};
  for (const Step& s : steps)
    EXPECT_NEAR(GameSpring::StepFraction(s.strength, s.dt), s.share, 1e-4f) << s.strength << " " << s.dt;

  BuildView(3);
  int finished = 0;
  eng::SpringPanel* seen = nullptr;
  GameSpring* sp = GameSpring::Begin(view, {-600, 0, 0}, 8, false, false);
  // Set after Begin, which clears the callback. The current spring is only set while the callback
  // runs, so it has to be captured inside.
  sp->onFinished = [&] {
    ++finished;
    seen = eng::SpringPanel::current.get();
  };
  Frames(1);  // 1/60 s: 17 whole milliseconds
  EXPECT_NEAR(PanelX(), -600 * GameSpring::StepFraction(8, 1.0f / 60), 0.01f);
  EXPECT_NEAR(panel->clipOffset().x, -PanelX(), 0.01f);  // the clip region stays on screen
  Frames(120);
  EXPECT_FLOAT_EQ(PanelX(), -600);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(seen, sp);
  EXPECT_EQ(eng::SpringPanel::current.get(), nullptr);
  EXPECT_FALSE(sp->enabled());

  // Instant: there within the call, switched off, no finished callback (Begin cleared it).
  GameSpring* again = GameSpring::Begin(view, {0, 0, 0}, 8, false, true);
  EXPECT_EQ(again, sp);
  EXPECT_FLOAT_EQ(PanelX(), 0);
  EXPECT_FALSE(sp->enabled());
  EXPECT_EQ(finished, 1);

  // The toolkit's own spring starts come to the game's spring.
  EXPECT_EQ(eng::SpringPanel::Begin(view, {-10, 0, 0}, 13), static_cast<eng::SpringPanel*>(sp));
  EXPECT_EQ(view->GetComponents<eng::SpringPanel>().size(), 1u);
}

TEST_F(Carousel, DotsFollowThePageAndTheDefaultPageComesOneFrameLater) {
  BuildView(3);
  auto* grid = content->AddComponent<UIGrid>();
  grid->cellWidth = 600;
  grid->pivot = UIWidget::Pivot::Left;
  std::vector<TweenScale*> tweens;
  // Added directly, not through AddCarousel, so that no frame runs before the dots and the default
  // page are set.
  carousel = content->AddComponent<UICenterOnChild>();
  for (int i = 0; i < 3; ++i) {
    UIWidget* dot = AddWidget(root, "Dot" + std::to_string(i), {0, -200}, 10, 10);
    tweens.push_back(dot->gameObject()->AddComponent<TweenScale>());
    carousel->PageDots.emplace_back(dot);
  }
  carousel->defaultPageIndex = 2;
  // Switching the object off and on again is what triggers the default page. The check straight
  // after it shows that nothing springs within the same call.
  carousel->gameObject()->SetActive(false);
  Frames(1);
  carousel->gameObject()->SetActive(true);
  EXPECT_FALSE(Spring() && Spring()->enabled());
  Frames(1);  // one frame later
  ASSERT_NE(Spring(), nullptr);
  EXPECT_TRUE(Spring()->enabled());
  // The grid decides where the pages lie, so the target is compared with the page's actual
  // position, not with a fixed -1200.
  EXPECT_FLOAT_EQ(Spring()->target.x, -page[2]->transform()->localPosition().x);
  EXPECT_EQ(carousel->CurrentSelectedIndex(), 2);
  EXPECT_EQ(tweens[2]->direction(), UITweener::Direction::Forward);
  EXPECT_EQ(tweens[0]->direction(), UITweener::Direction::Reverse);
  EXPECT_EQ(tweens[1]->direction(), UITweener::Direction::Reverse);

  LogCapture log;
  // Three pages allow 0 to 2, so 3 is the first index out of range.
  carousel->defaultPageIndex = 3;
  carousel->Referesh();
  Frames(2);
  EXPECT_TRUE(log.Contains("Index is out of range for Default Page"));
}

TEST_F(Carousel, ACarouselWithoutAScrollViewSwitchesItselfOff) {
  GameObject* loose = NGUITools::AddChild(root, "Loose");
  AddWidget(loose, "Page", {0, 0}, 100, 100);
  LogCapture log;
  auto* c = loose->AddComponent<UICenterOnChild>();
  Frames(1);
  EXPECT_FALSE(c->enabled());
  EXPECT_TRUE(log.Contains("UICenterOnChild requires UIScrollView on a parent object in order to work"));
}

TEST_F(Carousel, AClickCentresThroughTheCarouselAndItRecentresSevenFramesLater) {
  BuildView(3);
  AddCarousel();
  auto* click = page[2]->gameObject()->AddComponent<UICenterOnClick>();
  std::vector<TweenScale*> tweens;
  for (int i = 0; i < 3; ++i) {
    UIWidget* dot = AddWidget(root, "Dot" + std::to_string(i), {0, -200}, 10, 10);
    tweens.push_back(dot->gameObject()->AddComponent<TweenScale>());
    carousel->PageDots.emplace_back(dot);
  }
  // Brings the dots in line with page 0 first, so that dot 2 turning forward later can only come
  // from the delayed recentring.
  carousel->SelectPageDot();
  page[2]->gameObject()->SendMessage("OnClick");
  ASSERT_NE(Spring(), nullptr);
  EXPECT_FLOAT_EQ(Spring()->strength, 8);
  EXPECT_FLOAT_EQ(Spring()->target.x, -1200);
  EXPECT_EQ(click->Grid.get(), carousel);
  Frames(6);
  EXPECT_NE(tweens[2]->direction(), UITweener::Direction::Forward);
  Frames(1);  // the seventh frame: the carousel picks the page nearest to where it got to
  // After seven frames the panel has covered only around 60% of the 1200 units, which can be
  // nearer to page 1 than to the clicked page 2. The picked index is therefore read back, and its
  // dot must agree.
  const int picked = carousel->CurrentSelectedIndex();
  EXPECT_GE(picked, 0);
  EXPECT_EQ(tweens[picked]->direction(), UITweener::Direction::Forward);
}

TEST_F(Carousel, AClickInAPlainScrollViewSpringsThePanelSlowlyAlongItsAxis) {
  BuildView(3);
  // A y other than the page's own 0, so that keeping the view's y can be told from taking the
  // page's.
  view->transform()->setLocalPosition({0, 25, 0});
  auto* click = page[1]->gameObject()->AddComponent<UICenterOnClick>();
  page[1]->gameObject()->SendMessage("OnClick");
  ASSERT_NE(Spring(), nullptr);
  EXPECT_FLOAT_EQ(Spring()->strength, 0.5f);
  EXPECT_FLOAT_EQ(Spring()->target.x, -600);
  EXPECT_FLOAT_EQ(Spring()->target.y, 25);  // a horizontal view keeps its y
  Frames(1);
  // At strength 0.5 a frame covers about 0.85% of the way, roughly 5 of the 600 units.
  EXPECT_LT(std::fabs(PanelX()) / 600, 0.01f);  // under one percent per frame
  EXPECT_EQ(click->Grid.get(), nullptr);
}

TEST_F(Carousel, TheGridCarouselShowsItsDefaultPageOnlyWhenThereIsSuchAPage) {
  for (int pages : {3, 2}) {
    BuildView(pages);
    auto* grid = content->AddComponent<UIExtensions::Grid>();
    grid->pivotIsTop = true;  // first child first
    auto* gc = content->AddComponent<UIExtensions::CenterOnChildsNewGrid>();
    gc->defaultPageIndex = 2;
    Frames(1);
    GameSpring* sp = Spring();
    if (pages == 3) {
      ASSERT_NE(sp, nullptr);
      EXPECT_TRUE(sp->enabled());
      EXPECT_FLOAT_EQ(sp->target.x, -page[2]->transform()->localPosition().x);
      EXPECT_EQ(gc->CurrentSelectedIndex(), 2);
    } else {
      // Only the first centring (on the first page) from the carousel's first frame.
      ASSERT_NE(sp, nullptr);
      EXPECT_FLOAT_EQ(sp->target.x, -page[0]->transform()->localPosition().x);
      EXPECT_EQ(gc->CurrentSelectedIndex(), 0);
    }
    // The view goes away during the next frame, and the list is emptied because its pointers would
    // then dangle and BuildView would append behind them.
    Destroy(view);
    Frames(1);
    page.clear();
  }
}

}  // namespace
}  // namespace uikittest
