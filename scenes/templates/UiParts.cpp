#include "scenes/templates/UiParts.h"

#include "platform/ui/canvas/Canvas.h"

using namespace eng;

namespace scenes {

RectTransform* UiRect(GameObject* go) {
  if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) return rt;
  return go->AddComponent<RectTransform>();
}

void MakeOverlayCanvas(GameObject* go, int order) {
  UiRect(go);
  auto* c = go->AddComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceOverlay;
  c->sortingOrder = order;
}

GameObject* UiChild(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* rt = UiRect(go);
  rt->setAnchorMin(anchor);
  rt->setAnchorMax(anchor);
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return go;
}

}  // namespace scenes
