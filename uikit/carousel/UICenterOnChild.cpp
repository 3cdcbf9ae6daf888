/*
 * Swipes and the default page both end in the base's CenterOn, with the page dots played from
 * closestIndex. Enabling the carousel recentres it once its scroll view is known, lays out the
 * grid and starts SetDefaultPage, which waits a frame before it moves to the chosen page.
 * closestIndex is the state they share, and CenterOn overwrites it with the page's sibling index.
 */
#include "uikit/carousel/UICenterOnChild.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/ui/scroll/UIGrid.h"

using eng::Transform;
using eng::Vector3;

void UICenterOnChild::Start() {
  nextPageThreshold = isHorizontal ? 0.125f * eng::Screen::width : 0.5f * eng::Screen::height;
  Recenter();
}

void UICenterOnChild::OnEnable() { Referesh(); }

void UICenterOnChild::Referesh() {
  if (mScrollView) {
    mScrollView->centerOnChild = this;
    Recenter();
  }
  if (auto* grid = GetComponent<eng::UIGrid>()) grid->Reposition();
  StartCoroutine(SetDefaultPage(false));
}

void UICenterOnChild::Recenter() {
  if (!FindScrollView() || !ReadyToPick()) return;
  const Vector3 center = PanelCenter(false);
  const std::vector<Transform*> pages = Pages();
  const Page nearest = Nearest(pages, PickPoint(center));
  closestIndex = nearest.page ? nearest.index : 0;
  const Page chosen = PageTurn(pages, nearest);
  if (chosen.page != nearest.page) closestIndex = chosen.index;
  // The dots play before CenterOn, which replaces this list index with the sibling index.
  SelectPageDot();
  CenterOn(chosen.page, center);
}

void UICenterOnChild::SelectPageDot() { PlayPageDots(PageDots, closestIndex); }

eng::Coroutine UICenterOnChild::SetDefaultPage(bool isFast) {
  co_await eng::NextFrame{};
  if (auto* grid = GetComponent<eng::UIGrid>(); grid && defaultPageIndex >= 0) {
    const std::vector<Transform*> list = grid->GetChildList();
    if (defaultPageIndex < static_cast<int>(list.size())) {
      // The spring gets 10000 for this one call, then later swipes have the usual strength back.
      const float keep = springStrength;
      if (isFast) springStrength = 10000;
      CenterOn(list[defaultPageIndex]);
      springStrength = keep;
      closestIndex = defaultPageIndex;
      SelectPageDot();
    } else {
      eng::Debug::LogError("Index is out of range for Default Page");
    }
  }
  if (auto* grid = GetComponent<eng::UIGrid>()) grid->Reposition();
}
