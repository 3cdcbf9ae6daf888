/*
 * Picks a page and springs the panel until that page sits at the centring point. Recenter runs the
 * whole path: find the view, allow for leftover momentum in PickPoint, take the nearest active
 * page, let PageTurn move on by one for a long swipe, then hand the result to CenterOn. CenterOn
 * records the page in mCenteredObject, and PageTurn compares the next pick with that record.
 * FindScrollView has to succeed first, since PanelCenter and PickPoint use mScrollView unchecked.
 */
#include "uikit/carousel/UICenterOnChildBase.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/scroll/UIGrid.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/controls/UIProgressBar.h"
#include "platform/ui/tweens/UITweener.h"
#include "platform/ui/scroll/UIWrapContent.h"
#include "uikit/carousel/SpringPanel.h"
#include "platform/engine/TypeName.h"

using eng::Transform;
using eng::Vector3;

// The scroll view's own pull-back then uses the same spring type as the carousel.
void UICenterOnChildBase::Awake() { SpringPanel::InstallBeginHook(); }

// On the first enable mScrollView may still be unset; Start then finds the view through Recenter.
// Later enables put back the link that OnDisable cleared.
void UICenterOnChildBase::OnEnable() {
  if (mScrollView) {
    mScrollView->centerOnChild = this;
    Recenter();
  }
}

void UICenterOnChildBase::OnDisable() {
  if (mScrollView) mScrollView->centerOnChild = nullptr;
}

void UICenterOnChildBase::OnDragFinished() {
  if (enabled()) Recenter();
}

void UICenterOnChildBase::OnValidate() { nextPageThreshold = std::fabs(nextPageThreshold); }

bool UICenterOnChildBase::FindScrollView() {
  // Returning early once the view is known keeps the scroll bar listeners from being added twice.
  if (mScrollView) return true;
  eng::UIScrollView* sv = eng::NGUITools::FindInParents<eng::UIScrollView>(gameObject());
  if (!sv) {
    eng::Debug::LogWarning(eng::DottedTypeName(typeid(*this)) +
                           " requires UIScrollView on a parent object in order to work");
    setEnabled(false);
    return false;
  }
  mScrollView = sv;
  sv->centerOnChild = this;
  // The listener stays with the scroll bar, so it carries a Ref and tests it before it calls the
  // carousel.
  eng::Ref<UICenterOnChildBase> self(this);
  auto listener = [self] {
    if (self) self->OnDragFinished();
  };
  // Not on the view's own drag-finished list: the view already recentres its carousel on
  // release, and a second pass right after would see the turned-to page as no longer under
  // the pick and turn back.
  if (sv->horizontalScrollBar) sv->horizontalScrollBar->onDragFinished.Add(listener);
  if (sv->verticalScrollBar) sv->verticalScrollBar->onDragFinished.Add(listener);
  return true;
}

bool UICenterOnChildBase::ReadyToPick() const {
  return mScrollView && mScrollView->panel() && transform()->childCount() > 0;
}

Vector3 UICenterOnChildBase::PanelCenter(bool useTop) const {
  const auto corners = mScrollView->panel()->worldCorners();
  return useTop ? corners[1] : (corners[0] + corners[2]) * 0.5f;
}

Vector3 UICenterOnChildBase::DampenedTravel(const Vector3& momentum) {
  // Strength 9 over 2 s, capped at 1 s: 1000 one-millisecond steps of 0.991.
  const double f = 1.0 - 9 * 0.001;
  // This is the integral of 0.991^t for t from 0 to 1000, about 110.6; times 0.06 it gives a
  // factor of about 6.64.
  const double travel = (std::pow(f, 1000.0) - 1.0) / std::log(f) * 0.06;
  return momentum * static_cast<float>(travel);
}

Vector3 UICenterOnChildBase::PickPoint(const Vector3& panelCenter) const {
  const Vector3 m = mScrollView->currentMomentum() * mScrollView->momentumAmount;
  // The page that will rest in the middle after the glide is now that far short of it, hence the
  // minus. A momentum of 10 shifts the pick by about 0.66.
  return panelCenter - DampenedTravel(m) * 0.01f;
}

std::vector<Transform*> UICenterOnChildBase::Pages() const {
  if (auto* grid = GetComponent<eng::UIGrid>()) return grid->GetChildList();
  return transform()->children();
}

UICenterOnChildBase::Page UICenterOnChildBase::Nearest(const std::vector<Transform*>& pages, const Vector3& pick) {
  Page best;
  float bestDistance = 0;
  int rank = 0;
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    Transform* t = pages[i];
    // Skipped pages use up an index but no rank: with the second of three pages inactive, the
    // third has index 2 and rank 1.
    if (!t || !t->gameObject()->activeInHierarchy()) continue;
    const float d = (t->position() - pick).sqrMagnitude();
    if (!best.page || d < bestDistance) {
      best = {t, i, rank};
      bestDistance = d;
    }
    ++rank;
  }
  return best;
}

UICenterOnChildBase::Page UICenterOnChildBase::PageTurn(const std::vector<Transform*>& pages,
                                                        const Page& nearest) const {
  auto touch = eng::UICamera::currentTouch;
  // A page turns only while the page centred last is still the nearest. If the drag has already
  // brought another page closer, that page is taken as it is, so one swipe doesn't move two pages
  // on.
  if (nextPageThreshold <= 0 || !touch || !mCenteredObject || !nearest.page ||
      mCenteredObject.get() != nearest.page->gameObject())
    return nearest;
  const Vector3 d = transform()->rotation() * Vector3{touch->totalDelta.x, touch->totalDelta.y, 0};
  float s = d.magnitude();
  if (mScrollView->movement == eng::UIScrollView::Movement::Horizontal)
    s = d.x;
  else if (mScrollView->movement == eng::UIScrollView::Movement::Vertical)
    s = d.y;
  if (std::fabs(s) <= nextPageThreshold) return nearest;

  // Turn among the active pages: the rank counts those only.
  std::vector<Page> active;
  for (int i = 0; i < static_cast<int>(pages.size()); ++i)
    if (pages[i] && pages[i]->gameObject()->activeInHierarchy())
      active.push_back({pages[i], i, static_cast<int>(active.size())});
  const int last = static_cast<int>(active.size()) - 1;
  const bool wraps = GetComponent<eng::UIWrapContent>() != nullptr;
  // The nearest page is active, so the list has at least one entry and r stays within 0 to last.
  // With a threshold of 160, a drag of 200 turns rank 2 to 1 and one of -200 turns it to 3, if
  // there is one.
  int r = nearest.rank;
  if (s > nextPageThreshold)
    r = r > 0 ? r - 1 : (wraps ? last : 0);
  else
    r = r < last ? r + 1 : (wraps ? 0 : last);
  return active[r];
}

void UICenterOnChildBase::Recenter() {
  if (!FindScrollView() || !ReadyToPick()) return;
  const Vector3 center = PanelCenter(centerOnTop);
  const std::vector<Transform*> pages = Pages();
  const Page chosen = PageTurn(pages, Nearest(pages, PickPoint(center)));
  CenterOn(chosen.page, center);
}

void UICenterOnChildBase::CenterOn(Transform* target, const Vector3& panelCenter) {
  eng::UIPanel* panel = mScrollView ? mScrollView->panel() : nullptr;
  if (target && panel) {
    mCenteredObject = target->gameObject();
    closestIndex = target->GetSiblingIndex();
    Transform* pt = panel->transform();
    // Both points are taken into the panel's space and the panel moves the opposite way: a page
    // 300 right of the centre with the panel at x -100 sends the panel to -400.
    Vector3 offset = pt->InverseTransformPoint(target->position()) - pt->InverseTransformPoint(panelCenter);
    if (!mScrollView->canMoveHorizontally()) offset.x = 0;
    if (!mScrollView->canMoveVertically()) offset.y = 0;
    const Vector3 lp = pt->localPosition();
    SpringPanel* sp =
        SpringPanel::Begin(panel->gameObject(), {lp.x - offset.x, lp.y - offset.y, lp.z}, springStrength, false, false);
    sp->onFinished = onFinished;
  } else {
    mCenteredObject = nullptr;
  }
  if (onCenter) onCenter(mCenteredObject.get());
}

void UICenterOnChildBase::CenterOn(Transform* target) {
  if (mScrollView && mScrollView->panel()) CenterOn(target, PanelCenter(centerOnTop));
}

void UICenterOnChildBase::PlayPageDots(const std::vector<eng::Ref<eng::UIWidget>>& dots, int index) {
  // An index outside the row plays the whole row in reverse; empty entries are skipped.
  for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
    eng::UIWidget* dot = dots[i].get();
    if (!dot) continue;
    for (eng::UITweener* tw : dot->gameObject()->GetComponentsInChildren<eng::UITweener>(false)) {
      if (i == index)
        tw->PlayForward();
      else
        tw->PlayReverse();
    }
  }
}
