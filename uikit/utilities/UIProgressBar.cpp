/*
 * Prepares the bar for display at start and after edits, in both cases calling Upgrade before
 * ForceUpdate redraws it.
 */
#include "uikit/utilities/UIProgressBar.h"

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/ui/input/UIBoxCollider.h"
#include "platform/ui/widgets/UIWidget.h"

void UIProgressBar::Start() {
  Upgrade();
  // The collider is refitted only when the background already has one; none is added.
  if (backgroundWidget && backgroundWidget->gameObject() &&
      backgroundWidget->gameObject()->GetComponent<eng::UIBoxCollider>()) {
    backgroundWidget->autoResizeBoxCollider = true;
    backgroundWidget->ResizeCollider();
  }
  OnStart();  // no change listeners run here: the value is only shown
  ForceUpdate();
}

void UIProgressBar::OnValidate() {
  // Corrected before the active test, so an inactive bar also ends up with values in range: 1.3
  // becomes 1.
  rawValue_ = eng::Mathf::Clamp01(rawValue_);
  if (numberOfSteps < 0) numberOfSteps = 0;
  if (isActiveAndEnabled()) {
    Upgrade();
    ForceUpdate();
  }
}
