/*
 * Show records the text, prints its route line and, when an engine runs, builds a root object with
 * a canvas, a box under it and a label under the box. The record is a process-wide list that grows
 * until Clear.
 */
#include "platform/services/Toast.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Route.h"
#include "platform/text/PersianShaper.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"

namespace eng {

namespace {
std::vector<std::string>& Shown() {
  static std::vector<std::string> list;
  return list;
}
constexpr int kToastOrder = 1000;  // over every screen
}  // namespace

void Toast::Show(std::string_view text) {
  Shown().emplace_back(text);
  Route::Toast(text);
  // Without a running engine the toast is still recorded and printed, but no objects are made.
  if (!Engine::currentOrNull()) return;
  GameObject* go = GameObject::Create(kObjectName);
  go->AddComponent<RectTransform>();
  auto* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = kToastOrder;
  GameObject* box = GameObject::Create("Box");
  box->transform()->SetParent(go->transform(), false);
  auto* rt = box->AddComponent<RectTransform>();
  rt->setAnchorMin({0.5f, 0.15f});
  rt->setAnchorMax({0.5f, 0.15f});
  rt->setSizeDelta({720, 80});
  auto* back = box->AddComponent<Image>();
  back->setColor(Color(0.1f, 0.1f, 0.1f, 0.85f));
  back->raycastTarget = false;
  GameObject* label = GameObject::Create("Text");
  label->transform()->SetParent(box->transform(), false);
  auto* lrt = label->AddComponent<RectTransform>();
  lrt->setSizeDelta({700, 80});
  auto* t = label->AddComponent<Text>();
  // Only the label gets the shaped text; the list and the route line keep the caller's logical
  // order.
  t->setText(PersianShaper::ShapeMultiLine(text, DigitMode::Keep));
  t->setFontSize(28);
  t->setAlignment(TextAnchor::MiddleCenter);
  t->setColor(Color(1, 1, 1, 1));
  t->raycastTarget = false;
  // Only the root is named here: the box and the label are its descendants.
  Destroy(go, kSeconds);
}

const std::vector<std::string>& Toast::shown() { return Shown(); }

void Toast::Clear() { Shown().clear(); }

}  // namespace eng
