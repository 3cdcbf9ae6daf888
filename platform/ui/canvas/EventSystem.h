#pragma once
// The engine UI's pointer events. Components receive them by implementing the handler
// interfaces below; an event goes to the first active component that handles it on the
// object hit or, walking up, on its ancestors. The UI input dispatcher produces them from
// touches and the mouse: enter/exit, down, up, click (released over the object pressed,
// without dragging it away), potential drag, begin drag (after pixelDragThreshold pixels),
// drag, end drag and drop.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"

namespace eng {

class Graphic;
class UICamera;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Vector2 screenPosition;
  Vector3 worldPosition;
  int sortingOrder = 0;
  int depth = 0;
  bool isValid() const { return gameObject.get() != nullptr; }
};

class PointerEventData {
 public:
  enum class InputButton { Left, Right, Middle };

  int pointerId = 0;  // finger id; -1 the mouse
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;
  bool used = false;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
  void Use() { used = true; }
  UICamera* pressEventCamera() const { return pressCamera.get(); }
  UICamera* enterEventCamera() const { return enterCamera.get(); }
  Ref<UICamera> pressCamera;
  Ref<UICamera> enterCamera;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};

struct ExecuteEvents {
  // Calls `fn` on every active handler component of `target`; true when there was one.
  template <class H, class F>
  static bool Execute(GameObject* target, F&& fn) {
    if (!target || !target->activeInHierarchy()) return false;
    // The handlers are the ones live when the event arrives: one that hides the object (a
    // button closing its own page) does not keep the event from the others on it.
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    for (auto& r : handlers)
      if (Component* c = r.get()) Engine::Guard("a UI event", c, [&] { fn(*dynamic_cast<H*>(c)); });
    return !handlers.empty();
  }
  // The object on `go` or above it with an active handler, or null.
  template <class H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
      if (CanHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
  }
  // Executes on the first handler from `go` upwards; returns the object that handled it.
  template <class H, class F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* h = GetEventHandler<H>(go);
    if (h) Execute<H>(h, fn);
    return h;
  }
  template <class H>
  static bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
      if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
  }
};

// Scene settings of the engine UI's events, and the selected object.
class EventSystem : public MonoBehaviour {
 public:
  int pixelDragThreshold = 10;

  static EventSystem* current();
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  // Whether a pointer (finger id, or -1 the mouse) is over an engine UI object.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // Every graphic under the screen point, topmost first.
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
  // The same into a buffer the caller keeps (cleared first).
  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);

 protected:
  void Awake() override;

 private:
  Ref<GameObject> selected_;
};

}  // namespace eng
