// The paged snap scroller: the page layout, the drags that move one page or snap back, and a
// scroller with no pages.
#include "shell/intro/ScrollSnapRect.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace eng;

namespace {

class SnapScroller : public testsupport::EngineTest {
 public:
  // Builds a horizontal scroller whose pages are each as large as its 720 by 400 area. The snap
  // component is added last, so that the content and its pages are already in place when it counts
  // them.
  ScrollSnapRect* Make(int pages) {
    GameObject* area = GameObject::Create("Area");
    auto* rt = area->AddComponent<RectTransform>();
    rt->setSizeDelta({720, 400});
    GameObject* content = GameObject::Create("Content");
    content->transform()->SetParent(area->transform(), false);
    content_ = content->AddComponent<RectTransform>();
    for (int i = 0; i < pages; ++i) {
      GameObject* page = GameObject::Create("Page" + std::to_string(i));
      page->transform()->SetParent(content->transform(), false);
      page->AddComponent<RectTransform>()->setSizeDelta({720, 400});
    }
    auto* scroll = area->AddComponent<ScrollRect>();
    scroll->content = content_;
    scroll->vertical = false;
    return area->AddComponent<ScrollSnapRect>();
  }
  // A drag of `distance` units to the left (positive: on to the next page).
  void Drag(ScrollSnapRect* s, float distance) {
    PointerEventData e;
    s->OnBeginDrag(e);
    s->OnDrag(e);
    const Vector2 at = content_->anchoredPosition();
    // The event carries no movement, so the content is shifted by hand between two OnDrag calls,
    // as a scroll rect would do it.
    content_->setAnchoredPosition({at.x - distance, at.y});
    s->OnDrag(e);
    s->OnEndDrag(e);
    // Two seconds at 60 frames each, enough for the glide to settle before the test reads the
    // position.
    Frames(120);
  }
  RectTransform* content_ = nullptr;
};

// Page 0 rests at x = 720 and page 1 at 0, so the spacing puts page 2 at -720. A drag of 50 from
// page 0 ends at 670, still nearest to page 0, but counts as a swipe to page 1. A drag of 8 is too
// short for that. A drag of 800 from page 1 ends at -800, nearest to page 2.
TEST_F(SnapScroller, AShortFastDragMovesOnePageALongOneGoesToTheNearestAndATinyOneSnapsBack) {
  ScrollSnapRect* s = Make(3);
  Frames(1);
  ASSERT_EQ(s->pageCount(), 3);
  EXPECT_EQ(s->currentPage(), 0);
  EXPECT_FLOAT_EQ(content_->anchoredPosition().x, 720);
  Drag(s, 50);
  EXPECT_EQ(s->currentPage(), 1);
  EXPECT_FLOAT_EQ(content_->anchoredPosition().x, 0);
  Drag(s, 8);
  EXPECT_EQ(s->currentPage(), 1);
  EXPECT_FLOAT_EQ(content_->anchoredPosition().x, 0);
  Drag(s, 800);
  EXPECT_EQ(s->currentPage(), 2);
  s->NextScreen();  // past the last page: stays
  Frames(120);
  EXPECT_EQ(s->currentPage(), 2);
  EXPECT_FALSE(s->gliding());
}

// With an empty content there is no page to index or to measure against, so every entry point has
// to return without starting a glide.
TEST_F(SnapScroller, AScrollerWithNoPagesDoesNothing) {
  ScrollSnapRect* s = Make(0);
  Frames(1);
  EXPECT_EQ(s->pageCount(), 0);
  s->NextScreen();
  s->PreviousScreen();
  PointerEventData e;
  s->OnBeginDrag(e);
  s->OnDrag(e);
  s->OnEndDrag(e);
  Frames(5);
  EXPECT_FALSE(s->gliding());
  EXPECT_EQ(s->currentPage(), 0);
}

}  // namespace
