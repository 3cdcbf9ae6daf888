/*
 * A click moves the view at once, through the carousel or the panel's spring, and then starts the
 * Recenter coroutine in either case. Recenter looks the carousel up again and ends at once when
 * there is none.
 */
#include "uikit/carousel/UICenterOnClick.h"

#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/scroll/UIScrollView.h"
#include "uikit/carousel/SpringPanel.h"

UICenterOnClick::UICenterOnClick() {
  RegisterMethod("OnClick", [this] { OnClick(); });
}

void UICenterOnClick::OnClick() {
  auto* center = eng::NGUITools::FindInParents<UICenterOnChild>(gameObject());
  auto* panel = eng::NGUITools::FindInParents<eng::UIPanel>(gameObject());
  if (center) {
    if (center->enabled()) center->CenterOn(transform());
  } else if (panel && panel->hasRegion()) {
    // Without a scroll view on the panel nothing can move it.
    if (auto* sv = panel->GetComponent<eng::UIScrollView>()) {
      eng::Transform* pt = panel->transform();
      const eng::Vector3 p = pt->InverseTransformPoint(transform()->position());
      const eng::Vector3 lp = pt->localPosition();
      // The panel goes to the item's negated position, so an item at x 200 sends it to -200; a
      // locked axis keeps its present value.
      const eng::Vector3 target{sv->canMoveHorizontally() ? -p.x : lp.x, sv->canMoveVertically() ? -p.y : lp.y, -p.z};
      SpringPanel::Begin(panel->gameObject(), target, 0.5f, false, false);
    }
  }
  StartCoroutine(Recenter());
}

eng::Coroutine UICenterOnClick::Recenter() {
  Grid = eng::NGUITools::FindInParents<UICenterOnChild>(gameObject());
  if (!Grid) co_return;
  for (int i = 0; i < 7; ++i) co_await eng::NextFrame{};
  // The carousel may be gone after the wait, so the Ref is tested again.
  if (Grid) Grid->Recenter();
}
