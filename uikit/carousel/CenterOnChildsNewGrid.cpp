/*
 * Snaps a scroll view to the nearest page and keeps closestIndex and the page dots in step with
 * it. Enabling runs Referesh, which recentres, lays out the grid and starts the coroutine that
 * moves to the default page a frame later.
 */
#include "uikit/carousel/CenterOnChildsNewGrid.h"

#include "platform/engine/Debug.h"
#include "uikit/layout/Grid.h"

namespace UIExtensions {

using eng::Transform;
using eng::Vector3;

std::vector<Transform*> CenterOnChildsNewGrid::Pages() const {
  if (auto* grid = GetComponent<Grid>()) return grid->GetChildList();
  return transform()->children();
}

void CenterOnChildsNewGrid::Referesh() {
  if (mScrollView) {
    mScrollView->centerOnChild = this;
    Recenter();
  }
  if (auto* grid = GetComponent<Grid>()) grid->Reposition();
  StartCoroutine(SetDefaultPage(false));
}

void CenterOnChildsNewGrid::Recenter() {
  if (!FindScrollView() || !ReadyToPick()) return;
  const Vector3 center = PanelCenter(false);
  const Page nearest = Nearest(Pages(), PickPoint(center));
  // Without a page the index falls back to 0, so the dots show the first page.
  closestIndex = nearest.page ? nearest.index : 0;
  SelectPageDot();
  CenterOn(nearest.page, center);
}

void CenterOnChildsNewGrid::SelectPageDot() { PlayPageDots(PageDots, closestIndex); }

eng::Coroutine CenterOnChildsNewGrid::SetDefaultPage(bool isFast) {
  co_await eng::NextFrame{};
  auto* grid = GetComponent<Grid>();
  if (!grid) co_return;
  // A negative index means no default page; the grid is still laid out below.
  if (defaultPageIndex >= 0) {
    if (defaultPageIndex >= transform()->childCount()) {
      eng::Debug::LogError("Index is out of range for Default Page");
      co_return;
    }
    // The strength is raised for this one call only, so later snaps keep the configured value.
    const float keep = springStrength;
    if (isFast) springStrength = 10000;
    CenterOn(transform()->GetChild(defaultPageIndex));
    springStrength = keep;
    closestIndex = defaultPageIndex;
    SelectPageDot();
  }
  grid->Reposition();
}

}  // namespace UIExtensions
