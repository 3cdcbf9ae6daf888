/*
 * Passes presses and drags on to a scroll view, and locks the gesture to one axis when the object
 * carries more than one of these components. Each component judges the first movement for itself
 * and keeps its own view on or switches it off. switchedOff_ remembers that view until
 * RestoreView, which runs on release, disable and destroy, switches it on again.
 */
#include "uikit/carousel/UIDragScrollView.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/scroll/UIScrollView.h"

using eng::UIScrollView;
using eng::Vector2;
using eng::Transform;
using eng::NGUITools;

void ::UIDragScrollView::Start() {
  eng::UIDragScrollView::Start();
  isTwisted = gameObject()->GetComponents<::UIDragScrollView>().size() > 1;
  isFirstDragging = true;  // the very first gesture is judged too, not only those after a release
}

void ::UIDragScrollView::OnPress(bool pressed) {
  if (!started_) Start();
  // A view assigned from outside since the last lookup ends the automatic search.
  if (autoFind_ && scroll_.get() != scrollView.get()) {
    scroll_ = scrollView;
    autoFind_ = false;
  }
  if (scrollView && isActiveAndEnabled() && gameObject()->activeInHierarchy()) {
    scrollView->Press(pressed);
    if (!pressed && autoFind_) {
      Transform* up = transform()->parent();
      scrollView = up ? NGUITools::FindInParents<UIScrollView>(up->gameObject()) : nullptr;
      scroll_ = scrollView;
    }
  }
  if (!pressed) {
    isFirstDragging = true;
    RestoreView();
    if (scrollView) scrollView->setEnabled(true);
  }
}

void ::UIDragScrollView::OnDrag(Vector2 d) {
  if (!scrollView || !gameObject()->activeInHierarchy()) return;
  UIScrollView* sv = scrollView.get();
  bool freeAxes = sv->movement == UIScrollView::Movement::Unrestricted ||
                  sv->movement == UIScrollView::Movement::Custom;
  if (!freeAxes && isTwisted) {
    bool horizontal;
    if (isFirstDragging) {
      isFirstDragging = false;
      // A first movement of (12, 5) counts as horizontal, and a tie such as (5, 5) as vertical;
      // later movements keep that verdict.
      horizontal = std::fabs(d.y) < std::fabs(d.x);
      isVerticalDraging = std::fabs(d.x) <= std::fabs(d.y);
    } else {
      horizontal = !isVerticalDraging;
    }
    bool takes = horizontal ? sv->movement == UIScrollView::Movement::Horizontal
                            : sv->movement == UIScrollView::Movement::Vertical;
    sv->setEnabled(takes);
    if (!takes) switchedOff_ = sv;
  }
  sv->Drag();  // a switched-off view ignores it
}

void ::UIDragScrollView::RestoreView() {
  if (UIScrollView* sv = switchedOff_.get()) sv->setEnabled(true);
  switchedOff_.reset();
}

void ::UIDragScrollView::OnDisable() {
  // A disabled component may miss the release, so the view is restored and the next gesture judged
  // afresh.
  RestoreView();
  isFirstDragging = true;
}

void ::UIDragScrollView::OnDestroy() { RestoreView(); }
