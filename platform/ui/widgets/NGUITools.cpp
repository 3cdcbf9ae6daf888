/*
 * Sizes hit rectangles to widgets, ranks hits by depth and creates child objects.
 */
#include "platform/ui/widgets/NGUITools.h"

#include <climits>

#include "platform/ui/widgets/NGUIMath.h"
#include "platform/ui/input/UIBoxCollider.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

UIBoxCollider* NGUITools::AddWidgetCollider(GameObject* go) {
  if (!go) return nullptr;
  auto* box = go->GetComponent<UIBoxCollider>();
  if (!box) box = go->AddComponent<UIBoxCollider>();
  // Runs for an existing rectangle too, so calling this again refreshes its size.
  UpdateWidgetCollider(go);
  return box;
}

void NGUITools::UpdateWidgetCollider(GameObject* go, bool considerInactive) {
  if (!go) return;
  auto* box = go->GetComponent<UIBoxCollider>();
  if (!box) return;
  // A widget on the object itself decides alone; its children are not measured. Corners 0 and 2
  // are opposite, so their midpoint is the centre.
  if (auto* w = go->GetComponent<UIWidget>()) {
    auto c = w->localCorners();
    box->center = Vector3::Lerp(c[0], c[2], 0.5f);
    box->size = c[2] - c[0];
    return;
  }
  Bounds b = NGUIMath::CalculateRelativeWidgetBounds(go->transform(), considerInactive);
  box->center = b.center;
  box->size = {b.size().x, b.size().y, 0};
}

int NGUITools::CalculateRaycastDepth(const GameObject* go) {
  if (!go) return 0;
  if (auto* w = go->GetComponent<UIWidget>()) return w->raycastDepth();
  // Stands for "no widget seen", so that negative depths still compete; it becomes 0 on return.
  int best = INT_MIN;
  for (UIWidget* w : go->GetComponentsInChildren<UIWidget>())
    if (w->enabled()) best = Mathf::Max(best, w->raycastDepth());
  return best == INT_MIN ? 0 : best;
}

void NGUITools::MarkParentAsChanged(GameObject* go) {
  if (!go) return;
  for (UIRect* r : go->GetComponentsInChildren<UIRect>(true)) r->MarkAsChanged();
}

GameObject* NGUITools::AddChild(GameObject* parent, std::string name) {
  GameObject* go = GameObject::Create(std::move(name));
  if (parent) {
    // Passing false keeps the local transform instead of the world position, so the child starts
    // at the parent's origin.
    go->transform()->SetParent(parent->transform(), false);
    go->setLayer(parent->layer());
  }
  return go;
}

GameObject* NGUITools::AddChild(GameObject* parent, const PrefabRef& prefab) {
  GameObject* go = Instantiate(prefab, parent ? parent->transform() : nullptr);
  // A failed Instantiate is passed on as null; without a parent, position and layer stay as
  // created.
  if (go && parent) {
    go->transform()->setLocalPosition(Vector3::zero());
    go->setLayer(parent->layer());
  }
  return go;
}

}  // namespace eng
