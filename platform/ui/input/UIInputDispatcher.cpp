/*
 * Runs the UI's per-frame steps and keeps, for each canvas pointer, the press, drag, click and
 * hover state that spans frames. PreUpdate fits the canvases before they are hit-tested, then
 * ProcessCanvasPointers reduces touches and mouse to the same position, pressed and released
 * inputs for ProcessPointer. That raycasts once and sends the events: press first, then release,
 * or hover changes and dragging on the frames between. Handlers run in the middle of these steps
 * and may destroy objects, so targets are held in Ref and read again between calls.
 */
#include "platform/ui/input/UIInputDispatcher.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Graphic.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UILabel.h"

namespace eng {

UIInputDispatcher::UIInputDispatcher() {
  // This state is static, so it is cleared here and again in the destructor; otherwise it would
  // outlast the dispatcher.
  UICamera::ResetState();
  InputField::ResetFocus();
}

UIInputDispatcher::~UIInputDispatcher() {
  UICamera::ResetState();
  InputField::ResetFocus();
}

const PointerEventData* UIInputDispatcher::pointer(int id) const {
  // The result points into the map: a finger's entry is erased once its release is processed,
  // while the mouse keeps its entry.
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second;
}

void UIInputDispatcher::PreUpdate() {
  Canvas::list(canvases_);
  for (Canvas* c : canvases_) c->UpdateLayout();
  UICamera::list(cameras_);
  if (!cameras_.empty()) UICamera::ProcessFrame();
  if (!canvases_.empty()) ProcessCanvasPointers();
  InputField::ProcessKeys();
}

void UIInputDispatcher::LateFrame() {
  Engine::current().FindObjectsOfType(labels_);
  for (UILabel* l : labels_) l->UpdateIfChanged();
  Engine::current().FindObjectsOfType(graphics_);
  for (Graphic* g : graphics_) g->RebuildIfDirty();
}

void UIInputDispatcher::ProcessCanvasPointers() {
  if (useTouch) {
    for (const Touch& t : Input::touches()) {
      // A finger not seen before counts as pressed even in a later phase, so its release has a
      // press to end. One that begins and ends within a frame gets both in one call.
      bool pressed = t.phase == TouchPhase::Began || !pointers_.count(t.fingerId);
      bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      ProcessPointer(t.fingerId, t.position, pressed, released, false);
      if (released) pointers_.erase(t.fingerId);
    }
  }
  if (useMouse) {
    Vector2 pos(Input::mousePosition());
    bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
    // The mouse is ignored until a button or a non-zero position shows it is there; otherwise a
    // device without one would hover whatever lies at (0, 0).
    if (!mouseSeen_ && (down || up || held || pos.sqrMagnitude() > 0)) mouseSeen_ = true;
    if (mouseSeen_) ProcessPointer(-1, pos, down, up, true);
  }
}

void UIInputDispatcher::ProcessPointer(int id, Vector2 pos, bool pressed, bool released, bool isMouse) {
  // Looked up before operator[] creates the entry: a new pointer has no earlier position, so its
  // delta must be zero.
  bool known = pointers_.count(id) > 0;
  PointerEventData& e = pointers_[id];
  e.pointerId = id;
  e.delta = known && !pressed ? pos - e.position : Vector2{};
  e.position = pos;
  e.used = false;
  EventSystem::RaycastAll(pos, hits_);
  e.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  GameObject* over = e.pointerCurrentRaycast.gameObject.get();
  Ref<GameObject> overRef(over);

  if (pressed) {
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = pos;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    // Hover is updated first, so the target gets its enter event before its down event.
    HandleEnterExit(e, over);
    GameObject* newPressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(overRef.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // An object that handles clicks but not pointer down can still become the pressed one.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(overRef.get());
    float now = Engine::current().unscaledTime();
    // The gap is measured from the previous press on the same target: presses at 1.0, 1.2 and 1.4
    // s count 1, 2, 3, and one at 1.8 s starts again at 1.
    if (newPressed && newPressed == e.lastPress.get())
      e.clickCount = now - e.clickTime < 0.3f ? e.clickCount + 1 : 1;
    else
      e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = newPressed;
    e.rawPointerPress = overRef;
    e.lastPress = newPressed;
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(overRef.get());
    if (e.pointerDrag)
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          e.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(newPressed);
  }

  if (released) {
    if (e.pointerPress)
      ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(overRef.get());
    // A click needs the release to resolve to the object that took the press. A drop is tried only
    // when there was no click, so one release never causes both.
    if (e.pointerPress && e.pointerPress.get() == upHandler && e.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(e.pointerPress.get(),
                                                   [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    } else if (e.pointerDrag && e.dragging) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(overRef.get(), [&](IDropHandler& h) { h.OnDrop(e); });
    }
    e.eligibleForClick = false;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
    // OnDrop has run by now with the drag state still set; it is cleared only after OnEndDrag.
    if (e.pointerDrag && e.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerDrag.reset();
    // A finger leaves what it touched; the mouse stays over what is under it.
    HandleEnterExit(e, isMouse ? overRef.get() : nullptr);
    return;
  }

  // A held finger keeps the hover chain from its press until its release; only the mouse updates
  // it while moving.
  if (!pressed && isMouse) HandleEnterExit(e, overRef.get());
  if (!pressed) ProcessDrag(e);
}

void UIInputDispatcher::ProcessDrag(PointerEventData& e) {
  if (!e.IsPointerMoving() || !e.pointerDrag) return;
  int threshold = EventSystem::current() ? EventSystem::current()->pixelDragThreshold : 10;
  // Distances are compared squared: with a threshold of 10, a move of (6, 8) gives 36 + 64 = 100
  // and starts the drag. A handler can skip the wait by clearing useDragThreshold.
  if (!e.dragging &&
      (!e.useDragThreshold || (e.pressPosition - e.position).sqrMagnitude() >= static_cast<float>(threshold * threshold))) {
    ExecuteEvents::Execute<IBeginDragHandler>(e.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    e.dragging = true;
  }
  // Tested again because OnBeginDrag may have destroyed the dragged object or cleared pointerDrag.
  if (!e.dragging || !e.pointerDrag) return;
  // When one object takes both press and drag, the press stays, and a release over it still
  // clicks.
  if (e.pointerPress && e.pointerPress.get() != e.pointerDrag.get()) {
    // The drag belongs to something else (a scroll area): the press no longer clicks.
    ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    e.eligibleForClick = false;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
  }
  ExecuteEvents::Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void UIInputDispatcher::HandleEnterExit(PointerEventData& e, GameObject* newEnter) {
  // Null is not a shortcut: the entered object may have been destroyed while its ancestors are
  // still in hovered and need their exit.
  if (e.pointerEnter.get() == newEnter && newEnter) return;
  std::vector<GameObject*>& newChain = chain_;  // kept: a pointer moves every frame
  newChain.clear();
  for (Transform* t = newEnter ? newEnter->transform() : nullptr; t; t = t->parent())
    newChain.push_back(t->gameObject());
  // Ancestors shared by the old and new target get no event: moving from a/b to a/c exits b and
  // enters c, while a stays hovered.
  auto inNew = [&](GameObject* g) { return std::find(newChain.begin(), newChain.end(), g) != newChain.end(); };
  // Leave what is no longer under the pointer (deepest first).
  std::vector<Ref<GameObject>> old = e.hovered;
  for (auto& h : old) {
    if (h && !inNew(h.get()))
      ExecuteEvents::Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
  }
  std::erase_if(e.hovered, [&](const Ref<GameObject>& h) { return !h || !inNew(h.get()); });
  // Enter what is newly under it.
  for (GameObject* g : newChain) {
    bool already = std::any_of(e.hovered.begin(), e.hovered.end(), [&](const Ref<GameObject>& h) { return h.get() == g; });
    if (already) continue;
    Ref<GameObject> ref(g);
    ExecuteEvents::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
    // An object destroyed by its own enter handler is not recorded.
    if (ref) e.hovered.push_back(ref);
  }
  e.pointerEnter = newEnter;
}

}  // namespace eng
