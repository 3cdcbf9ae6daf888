/*
 * Finds the graphics under a screen point and keeps track of the current event system. RaycastAll
 * walks the tree of each enabled root canvas, numbers its graphics in visiting order, and sorts
 * the hits by sorting order and then by that number. Whether a pointer is over something is read
 * from the input dispatcher's state instead of a new raycast.
 */
#include "platform/ui/canvas/EventSystem.h"

#include <algorithm>

#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Graphic.h"
#include "platform/ui/canvas/RectMask2D.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/input/UIInputDispatcher.h"

namespace eng {

namespace {

Ref<EventSystem> g_current;

// Masks count from the graphic's own object up to and including its root canvas; one active mask
// that excludes the point is enough to reject it.
bool insideMasks(const Graphic* g, Vector2 screen, const UICamera* cam) {
  for (const Transform* t = g->transform(); t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    for (auto& c : go->components())
      if (auto* m = dynamic_cast<RectMask2D*>(c.get()); m && m->alive() && m->isActiveAndEnabled())
        if (!m->IsRaycastLocationValid(screen, cam)) return false;
    if (auto* cv = go->GetComponent<Canvas>(); cv && cv->isRootCanvas()) break;
  }
  return true;
}

// Visits an object before its children, so later graphics get a larger depth and sort in front. An
// inactive object ends the walk for its whole subtree.
void walk(const Transform* t, int order, const UICamera* cam, Vector2 screen, int& depth,
          std::vector<RaycastResult>& out) {
  const GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  // order is passed by value, so an overriding canvas changes it for its own subtree only, while
  // depth is shared and keeps counting.
  if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting && !c->isRootCanvas())
    order = c->sortingOrder;
  for (auto& comp : go->components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (!g || !g->alive() || !g->isActiveAndEnabled()) continue;
    // Counted before the hit tests, so depth is the graphic's place in the tree, not its place
    // among the hits.
    int d = depth++;
    if (!g->raycastTarget || !g->Raycast(screen, cam) || !insideMasks(g, screen, cam)) continue;
    RaycastResult r;
    r.gameObject = const_cast<GameObject*>(go);
    r.graphic = g;
    r.screenPosition = screen;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), screen, cam, r.worldPosition);
    r.sortingOrder = order;
    r.depth = d;
    out.push_back(r);
  }
  for (const Transform* child : t->children()) walk(child, order, cam, screen, depth, out);
}

}  // namespace

void EventSystem::Awake() {
  g_current = this;
  Engine::current().System<UIInputDispatcher>();
}

EventSystem* EventSystem::current() {
  // The last one to awake is kept; the search runs only when that reference is empty.
  if (!g_current) g_current = Engine::current().FindObjectOfType<EventSystem>();
  return g_current.get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) { selected_ = go; }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto* d = Engine::current().FindSystem<UIInputDispatcher>();
  const PointerEventData* p = d ? d->pointer(pointerId) : nullptr;
  return p && p->pointerEnter;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
  std::vector<RaycastResult> out;
  RaycastAll(screenPoint, out);
  return out;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
  out.clear();
  static std::vector<Canvas*> canvases;  // only used within this call, which runs no game code
  Canvas::list(canvases);
  for (Canvas* c : canvases) {
    // A nested canvas is reached by the walk from its root, so starting from it as well would
    // report its graphics twice.
    if (!c->isRootCanvas()) continue;
    int depth = 0;
    walk(c->transform(), c->sortingOrder, c->eventCamera(), screenPoint, depth, out);
  }
  canvases.clear();
  // Topmost first; a stable insertion sort (the hits are few), which needs no buffer.
  auto above = [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  };
  // Each hit moves forward past those it lies above: depths 0, 1, 2 in the same sorting order come
  // out as 2, 1, 0.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && above(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

}  // namespace eng
