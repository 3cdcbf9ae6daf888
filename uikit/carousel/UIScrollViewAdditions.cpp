/*
 * Converts the finger's present and previous screen positions to world points and moves the view
 * by their difference, then holds the content within the panel's bounds where the view asks for
 * it.
 */
#include "uikit/carousel/UIScrollViewAdditions.h"

#include "platform/engine/Transform.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/scroll/UIScrollView.h"

using namespace eng;

void UIScrollViewAdditions::Drag(UIScrollView& view, Vector2 CurrentPos, Vector2 delta) {
  UICamera* cam = UICamera::currentCamera ? UICamera::currentCamera.get() : UICamera::mainCamera();
  if (!cam) return;
  Vector3 w1 = cam->ScreenToWorldPoint(Vector3{CurrentPos.x, CurrentPos.y, 0});
  // A position of (300, 200) with a delta of (20, 0) means a move from (280, 200).
  Vector2 before = CurrentPos - delta;
  Vector3 w0 = cam->ScreenToWorldPoint(Vector3{before.x, before.y, 0});
  view.MoveAbsolute(view.transform()->TransformDirection(w1 - w0));
  UIPanel* panel = view.panel();
  if (view.restrictWithinPanel && panel && panel->hasClipping() &&
      view.dragEffect != UIScrollView::DragEffect::MomentumAndSpring) {
    // Restriction applies to the axes the view can move along; a custom movement counts an axis
    // when its factor isn't zero.
    bool h = false, v = false;
    switch (view.movement) {
      case UIScrollView::Movement::Horizontal: h = true; break;
      case UIScrollView::Movement::Vertical: v = true; break;
      case UIScrollView::Movement::Unrestricted: h = v = true; break;
      case UIScrollView::Movement::Custom:
        h = view.customMovement.x != 0;
        v = view.customMovement.y != 0;
        break;
    }
    view.RestrictWithinBounds(true, h, v);
  }
}
