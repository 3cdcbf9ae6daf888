/*
 * Scales an object between two sizes, on a tween that UITweener::Begin finds or adds.
 */
#include "platform/ui/tweens/TweenScale.h"

#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/scroll/UITable.h"

namespace eng {

void TweenScale::OnUpdate(float f, bool) {
  setValue(from * (1 - f) + to * f);
  // The search starts at the object itself and is repeated on each step, so the layout follows the
  // changing size.
  if (updateTable)
    if (auto* table = NGUITools::FindInParents<UITable>(gameObject())) table->repositionNow(true);
}

TweenScale* TweenScale::Begin(GameObject* go, float duration, const Vector3& scale) {
  auto* comp = UITweener::Begin<TweenScale>(go, duration);
  comp->from = comp->value();
  comp->to = scale;
  if (duration <= 0) {
    comp->Sample(1, true);
    comp->setEnabled(false);
  }
  return comp;
}

}  // namespace eng
