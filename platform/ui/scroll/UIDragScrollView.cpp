/*
 * Forwards press, drag and scroll notifications to a scroll view and decides which view that is.
 * Start makes the first search; later ones follow on re-enabling and after a release. autoFind_
 * records whether the view came from a search and may be replaced, and scroll_ remembers the last
 * one used, so a differing scrollView reveals an outside assignment.
 */
#include "platform/ui/scroll/UIDragScrollView.h"

#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/input/UIDelegate.h"
#include "platform/ui/scroll/UIScrollView.h"

namespace eng {

UIDragScrollView::UIDragScrollView() {
  RegisterMethod("OnPress", Method([this](const std::any& a) { OnPress(UIArg<bool>(a)); }));
  RegisterMethod("OnDrag", Method([this](const std::any& a) { OnDrag(UIArg<Vector2>(a)); }));
  RegisterMethod("OnScroll", Method([this](const std::any& a) { OnScroll(UIArg<float>(a)); }));
}

void UIDragScrollView::OnEnable() {
  if (started_ && (autoFind_ || !scroll_)) FindScrollView();
}

void UIDragScrollView::Start() {
  started_ = true;
  FindScrollView();
}

void UIDragScrollView::FindScrollView() {
  Transform* up = transform()->parent();
  UIScrollView* sv = up ? NGUITools::FindInParents<UIScrollView>(up->gameObject()) : nullptr;
  if (!sv) sv = GetComponent<UIScrollView>();
  // A view set by hand is kept unless the search finds the same one, which then counts as found.
  if (!scrollView || (autoFind_ && sv != scrollView.get())) {
    scrollView = sv;
    autoFind_ = true;
  } else if (scrollView.get() == sv) {
    autoFind_ = true;
  }
  scroll_ = scrollView;
}

void UIDragScrollView::OnPress(bool pressed) {
  if (!isActiveAndEnabled()) return;
  // A press can arrive before Start has run, so the search is made here first.
  if (!started_) Start();
  // A view set by hand since the last search stays.
  if (autoFind_ && scroll_.get() != scrollView.get()) {
    scroll_ = scrollView;
    autoFind_ = false;
  }
  if (scrollView && scrollView->isActiveAndEnabled()) {
    scrollView->Press(pressed);
    // The old view has had its release by now, so switching cannot leave it pressed.
    if (!pressed && autoFind_) {
      Transform* up = transform()->parent();
      scrollView = up ? NGUITools::FindInParents<UIScrollView>(up->gameObject()) : nullptr;
      scroll_ = scrollView;
    }
  }
}

void UIDragScrollView::OnDrag(Vector2) {
  if (!isActiveAndEnabled()) return;
  if (scrollView) scrollView->Drag();
}

void UIDragScrollView::OnScroll(float delta) {
  if (!isActiveAndEnabled()) return;
  if (scrollView) scrollView->Scroll(delta);
}

}  // namespace eng
