/*
 * Creates and places canvas UI objects from code, so that scenes need not set up rectangles by
 * hand. UiChild and UiPlace make a parented object and UiCover builds on UiChild, while UiFill and
 * UiText add a graphic to an object that exists already.
 */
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
  // With both anchors on one point the size delta is the size itself, whatever the parent
  // measures.
  rt->setAnchorMax(anchor);
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return go;
}

GameObject* UiPlace(GameObject* parent, const std::string& name, Vector2 topLeft, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* rt = UiRect(go);
  rt->setAnchorMin({0, 1});
  rt->setAnchorMax({0, 1});
  rt->setPivot({0, 1});
  rt->setSizeDelta(size);
  // Callers count y downwards but the UI's y points up: {10, 20} becomes {10, -20}.
  rt->setAnchoredPosition({topLeft.x, -topLeft.y});
  return go;
}

GameObject* UiCover(GameObject* parent, const std::string& name) {
  GameObject* go = UiChild(parent, name, {0, 0}, {}, {});
  // Moving only the upper anchor stretches the zero-size child over its parent, and it follows
  // later resizes.
  UiRect(go)->setAnchorMax({1, 1});
  return go;
}

Image* UiFill(GameObject* go, const Color& color, bool catchesPointer) {
  auto* img = go->AddComponent<Image>();
  img->setColor(color);
  img->raycastTarget = catchesPointer;
  return img;
}

Text* UiText(GameObject* go, const std::string& text, int fontSize, const Color& color, TextAnchor align) {
  auto* t = go->AddComponent<Text>();
  t->setText(text);
  t->setFontSize(fontSize);
  t->setAlignment(align);
  t->setColor(color);
  t->raycastTarget = false;
  return t;
}

}  // namespace scenes
