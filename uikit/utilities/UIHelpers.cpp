/*
 * Walks the widget tree depth first and grows the starting widget's own box by the result for each
 * child. Every box is taken in the same relative space, so their corners can be compared directly.
 */
#include "uikit/utilities/UIHelpers.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/widgets/UIWidget.h"

eng::Bounds UIHelpers::GetWholeBounds(const eng::UIWidget* widget, const eng::Transform* RelativeTransform,
                                      bool ignoreChilds, bool ignoreDeactives) {
  if (!widget) return {};
  const eng::Bounds own = widget->CalculateBounds(RelativeTransform);
  eng::Vector3 mn = own.min(), mx = own.max();
  if (!ignoreChilds) {
    for (eng::Transform* child : widget->transform()->children()) {
      eng::GameObject* go = child->gameObject();
      // Applies to children only: the starting widget counts even when it is inactive.
      if (ignoreDeactives && !go->activeInHierarchy()) continue;
      const eng::UIWidget* w = go->GetComponent<eng::UIWidget>();
      if (!w) continue;
      // Children are counted whenever this point is reached, so the deeper calls get false for
      // ignoreChilds.
      const eng::Bounds b = GetWholeBounds(w, RelativeTransform, false, ignoreDeactives);
      mn = eng::Vector3::Min(mn, b.min());
      mx = eng::Vector3::Max(mx, b.max());
    }
  }
  eng::Bounds out;
  out.SetMinMax(mn, mx);
  return out;
}
