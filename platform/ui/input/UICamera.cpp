/*
 * Turns each frame's touches and mouse into named messages. ProcessFrame takes its settings from
 * the first camera and handles touches before the mouse; each pointer's record is updated, located
 * by a raycast over all cameras, then run through processTouch, which sends the press, drag, click
 * and drop messages. Records live in a map by pointer id and carry the press and drag from frame
 * to frame, while the static members describe the event in progress. Handlers run in the middle of
 * this, so state they may read or change is set before each message.
 */
#include "platform/ui/input/UICamera.h"

#include <algorithm>
#include <map>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/scene/Camera.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/input/UIBoxCollider.h"
#include "platform/ui/input/UIInputDispatcher.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/widgets/UIRect.h"

namespace eng {

UICamera::TouchRef UICamera::currentTouch;
int UICamera::currentTouchID = -100;
Ref<UICamera> UICamera::currentCamera;
UICamera::ControlScheme UICamera::currentScheme = UICamera::ControlScheme::Touch;
Ref<GameObject> UICamera::hoveredObject;
Ref<GameObject> UICamera::selectedObject;
Vector2 UICamera::lastEventPosition;
Vector3 UICamera::lastWorldPosition;
UICamera::Hit UICamera::lastHit;
bool UICamera::isDragging = false;

namespace {

std::map<int, UICamera::TouchRef>& touches() {
  static std::map<int, UICamera::TouchRef> t;
  return t;
}

// A new record starts with touchBegan set, which tells the callers that it has no earlier position
// to measure a move from.
UICamera::TouchRef touchFor(int id) {
  auto& t = touches();
  auto it = t.find(id);
  if (it != t.end()) return it->second;
  auto rec = std::make_shared<UICamera::MouseOrTouch>();
  rec->id = id;
  t[id] = rec;
  return rec;
}

float realTime() { return Engine::current().unscaledTime(); }

// The point must lie inside every panel above the object, not just the nearest; the search resumes
// at the panel's parent to get past the panel just tested.
bool visibleThroughPanels(const Vector3& worldPoint, const GameObject* go) {
  for (UIPanel* p = NGUITools::FindInParents<UIPanel>(go); p;) {
    if (!p->IsVisible(worldPoint)) return false;
    Transform* up = p->transform()->parent();
    p = up ? NGUITools::FindInParents<UIPanel>(up->gameObject()) : nullptr;
  }
  return true;
}

// The mouse is only taken into account once a driver has used it.
bool g_mouseSeen = false;

}  // namespace

float UICamera::MouseOrTouch::deltaTime() const { return realTime() - pressTime; }

// Being over a hit box is not enough: the object or one of its parents must carry a UIRect.
bool UICamera::MouseOrTouch::isOverUI() const {
  return current && NGUITools::FindInParents<UIRect>(current.get()) != nullptr;
}

void UICamera::Awake() { Engine::current().System<UIInputDispatcher>(); }

float UICamera::aspect() const {
  return static_cast<float>(Mathf::Max(Screen::width, 1)) / static_cast<float>(Mathf::Max(Screen::height, 1));
}

float UICamera::cameraDepth() const {
  const Camera* cam = GetComponent<Camera>();
  return cam ? cam->depth : depth;
}

Vector3 UICamera::ViewportToWorldPoint(const Vector3& v) const {
  if (const Camera* cam = GetComponent<Camera>()) return cam->ViewportToWorldPoint(v);
  const Transform* t = transform();
  // Maps 0..1 to -1..1 and scales by the half extents: with size 1 and aspect 2, a viewport x of
  // 0.75 lies 1 unit right of the centre.
  float sx = (v.x * 2 - 1) * orthographicSize * aspect();
  float sy = (v.y * 2 - 1) * orthographicSize;
  return t->position() + t->right() * sx + t->up() * sy + t->forward() * v.z;
}

Vector3 UICamera::ScreenToViewportPoint(const Vector3& s) const {
  if (const Camera* cam = GetComponent<Camera>()) return cam->ScreenToViewportPoint(s);
  return {s.x / Mathf::Max(Screen::width, 1), s.y / Mathf::Max(Screen::height, 1), s.z};
}

Vector3 UICamera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 UICamera::WorldToScreenPoint(const Vector3& world) const {
  if (const Camera* cam = GetComponent<Camera>()) return cam->WorldToScreenPoint(world);
  const Transform* t = transform();
  // The inverse of the mapping above: projecting the offset on the camera's axes gives -1..1
  // across the view, then pixels, with z the distance along forward.
  Vector3 d = world - t->position();
  float vx = Vector3::Dot(d, t->right()) / (orthographicSize * aspect());
  float vy = Vector3::Dot(d, t->up()) / orthographicSize;
  return {(vx + 1) * 0.5f * Screen::width, (vy + 1) * 0.5f * Screen::height, Vector3::Dot(d, t->forward())};
}

void UICamera::ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
  const Camera* cam = GetComponent<Camera>();
  // In perspective the rays fan out, so the direction comes from two points one unit apart in
  // depth; an orthographic view shares one direction and only the origin moves.
  if (cam && !cam->orthographic) {
    origin = cam->ScreenToWorldPoint({screen.x, screen.y, cam->nearClipPlane});
    direction = (cam->ScreenToWorldPoint({screen.x, screen.y, cam->nearClipPlane + 1}) - origin).normalized();
    return;
  }
  origin = ScreenToWorldPoint({screen.x, screen.y, 0});
  direction = transform()->forward();
}

std::vector<UICamera*> UICamera::list() {
  std::vector<UICamera*> cams;
  list(cams);
  return cams;
}

void UICamera::list(std::vector<UICamera*>& out) {
  Engine::current().FindObjectsOfType(out);
  // Deepest first, scene order among equals: a stable insertion sort (cameras are few).
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->cameraDepth() > out[j - 1]->cameraDepth(); --j) std::swap(out[j], out[j - 1]);
}

namespace {
// Lookup buffers for the static queries below, each used only within its own call (which runs
// no game code), so the per-frame queries allocate nothing.
std::vector<UICamera*> g_mainCameras, g_layerCameras, g_rayCameras;
std::vector<UIBoxCollider*> g_rayBoxes;
}  // namespace

UICamera* UICamera::mainCamera() {
  list(g_mainCameras);
  // The list is already sorted, so the front has the greatest depth. The buffer is cleared
  // afterwards so that no raw camera pointers linger.
  UICamera* first = g_mainCameras.empty() ? nullptr : g_mainCameras.front();
  g_mainCameras.clear();
  return first;
}

UICamera* UICamera::FindCameraForLayer(int layer) {
  list(g_layerCameras);
  UICamera* found = nullptr;
  for (UICamera* c : g_layerCameras)
    if (c->eventReceiverMask & (1 << (layer & 31))) {
      found = c;
      break;
    }
  g_layerCameras.clear();
  return found;
}

// Cameras are tried from the highest depth down, and the first with any hit wins, even if a later
// camera has a widget of greater depth. Within one camera the greater raycast depth wins, then the
// shorter distance; on a full tie the box found first stays. `hit` is left untouched when nothing
// is found.
bool UICamera::Raycast(Vector2 screen, Hit& hit) {
  Engine::current().FindObjectsOfType(g_rayBoxes);
  list(g_rayCameras);
  const auto& boxes = g_rayBoxes;
  for (UICamera* cam : g_rayCameras) {
    Vector3 origin, dir;
    cam->ScreenPointToRay(screen, origin, dir);
    bool found = false;
    Hit best;
    for (UIBoxCollider* box : boxes) {
      GameObject* go = box->gameObject();
      if (!(cam->eventReceiverMask & (1 << (go->layer() & 31)))) continue;
      Vector3 p;
      float dist;
      if (!box->Raycast(origin, dir, p, dist)) continue;
      if (!visibleThroughPanels(p, go)) continue;
      int d = NGUITools::CalculateRaycastDepth(go);
      if (!found || d > best.depth || (d == best.depth && dist < best.distance)) {
        best.go = go;
        best.point = p;
        best.distance = dist;
        best.depth = d;
        best.camera = cam;
        found = true;
      }
    }
    if (found) {
      hit = best;
      return true;
    }
  }
  return false;
}

bool UICamera::isOverUI() {
  // During an event only its own pointer decides; otherwise any record over the UI is enough.
  if (currentTouch) return currentTouch->isOverUI();
  for (auto& [id, t] : touches())
    if (t->isOverUI()) return true;
  return false;
}

UICamera::TouchRef UICamera::GetTouch(int id) {
  auto it = touches().find(id);
  return it == touches().end() ? nullptr : it->second;
}

// Counts records holding a pressed object, so a finger that went down on empty space is left out
// and a pressing mouse is included.
int UICamera::touchCount() {
  int n = 0;
  for (auto& [id, t] : touches())
    if (t->pressed) ++n;
  return n;
}

int UICamera::dragCount() {
  int n = 0;
  for (auto& [id, t] : touches())
    if (t->dragged && t->dragStarted) ++n;
  return n;
}

bool UICamera::IsPressed(const GameObject* go) {
  for (auto& [id, t] : touches())
    if (t->pressed == go) return true;
  return false;
}

void UICamera::Notify(GameObject* go, std::string_view funcName, const std::any& arg) {
  // Handlers may destroy or deactivate objects between two messages, so the target is checked on
  // each send.
  if (!go || !go->alive() || !go->activeInHierarchy()) return;
  go->SendMessage(funcName, arg, false);
}

void UICamera::ResetState() {
  touches().clear();
  currentTouch.reset();
  currentTouchID = -100;
  currentCamera.reset();
  currentScheme = ControlScheme::Touch;
  hoveredObject.reset();
  selectedObject.reset();
  lastEventPosition = {};
  lastWorldPosition = {};
  lastHit = {};
  isDragging = false;
  g_mouseSeen = false;
}

namespace {

// Press, drag, release and click logic of one record (UICamera::currentTouch).
void processTouch(const UICamera& settings, bool pressed, bool released, bool isMouse) {
  using CN = UICamera::ClickNotification;
  // This copy of the shared pointer keeps the record alive to the end of the call, even if a
  // handler resets the static state.
  auto rec = UICamera::currentTouch;
  float drag = isMouse ? settings.mouseDragThreshold : settings.touchDragThreshold;
  float click = isMouse ? settings.mouseClickThreshold : settings.touchClickThreshold;
  // Squared to compare with squared lengths without a root: a threshold of 4 pixels becomes 16, so
  // a move of (3, 3), which gives 18, passes it.
  drag *= drag;
  click *= click;

  if (pressed) {
    rec->pressStarted = true;
    // A press that was never released is closed first, so the old object gets its false before the
    // new one gets true.
    if (rec->pressed) UICamera::Notify(rec->pressed, "OnPress", false);
    rec->pressed = rec->current;
    rec->dragged = rec->current;
    rec->last = rec->current;
    // Set before OnPress is sent, so a handler can change it through currentTouch for this press.
    rec->clickNotification = CN::BasedOnDelta;
    rec->totalDelta = {};
    rec->dragStarted = false;
    rec->pressTime = realTime();
    if (rec->pressed) UICamera::Notify(rec->pressed, "OnPress", true);
    // Selection follows the press, and pressing on empty space clears it. The old object hears of
    // it before the new one.
    if (UICamera::selectedObject.get() != rec->pressed.get()) {
      if (UICamera::selectedObject) UICamera::Notify(UICamera::selectedObject, "OnSelect", false);
      UICamera::selectedObject = rec->pressed;
      if (UICamera::selectedObject) UICamera::Notify(UICamera::selectedObject, "OnSelect", true);
    }
  } else if (rec->pressed && (rec->delta.sqrMagnitude() != 0 || rec->current.get() != rec->last.get())) {
    // Reached without a new press, when the pointer moved or the object under it changed. The
    // total is the net move since the press, so going out and back brings it near zero again.
    rec->totalDelta += rec->delta;
    float mag = rec->totalDelta.sqrMagnitude();
    bool justStarted = false;
    if (!rec->dragStarted && rec->last.get() != rec->current.get()) {
      // Moving onto another object starts the drag whatever the distance.
      rec->dragStarted = true;
      // The first OnDrag then carries the whole move since the press, including the part made
      // before the threshold was passed.
      rec->delta = rec->totalDelta;
      UICamera::isDragging = true;
      UICamera::Notify(rec->dragged, "OnDragStart");
      // The object being left gets its OnDragOver first; the block below then sends it the
      // matching OnDragOut and tells the new object, so enter and leave stay paired.
      UICamera::Notify(rec->last, "OnDragOver", rec->dragged.get());
      UICamera::isDragging = false;
    } else if (!rec->dragStarted && drag < mag) {
      justStarted = true;
      rec->dragStarted = true;
      rec->delta = rec->totalDelta;
    }
    if (rec->dragStarted) {
      UICamera::isDragging = true;
      // Read before the messages go out: a click already ruled out stays ruled out, whatever the
      // handlers below set.
      bool clickDisabled = rec->clickNotification == CN::None;
      if (justStarted) {
        UICamera::Notify(rec->dragged, "OnDragStart");
        UICamera::Notify(rec->current, "OnDragOver", rec->dragged.get());
      } else if (rec->last.get() != rec->current.get()) {
        UICamera::Notify(rec->last, "OnDragOut", rec->dragged.get());
        UICamera::Notify(rec->current, "OnDragOver", rec->dragged.get());
      }
      UICamera::Notify(rec->dragged, "OnDrag", rec->delta);
      // Updated only after the out and over messages, which need the previous object.
      rec->last = rec->current;
      UICamera::isDragging = false;
      if (clickDisabled)
        rec->clickNotification = CN::None;
      else if (rec->clickNotification == CN::BasedOnDelta && click < mag)
        rec->clickNotification = CN::None;
    }
  }

  // Not an else branch, as a press and a release can arrive in the same frame and both must run.
  if (released) {
    rec->pressStarted = false;
    if (rec->pressed) {
      if (rec->dragStarted) {
        UICamera::Notify(rec->last, "OnDragOut", rec->dragged.get());
        UICamera::Notify(rec->dragged, "OnDragEnd");
      }
      // Keeps hold of the object separately, so the click tests below do not depend on what the
      // OnPress handler does to the record.
      Ref<GameObject> pressedGo = rec->pressed;
      UICamera::Notify(pressedGo, "OnPress", false);
      if (rec->dragged.get() == rec->current.get() ||
          (rec->clickNotification != CN::None && rec->totalDelta.sqrMagnitude() < drag)) {
        // A click also needs the pointer to be on the pressed object. A short move that ended on
        // another object comes in here too, and gets neither a click nor a drop.
        if (rec->clickNotification != CN::None && pressedGo && pressedGo.get() == rec->current.get()) {
          float t = realTime();
          UICamera::Notify(pressedGo, "OnClick");
          // With a click at 1.0 s and the next on the same record at 1.2 s, 1.35 is above 1.2 and
          // the double click follows the ordinary one.
          if (rec->clickTime + 0.35f > t) UICamera::Notify(pressedGo, "OnDoubleClick");
          rec->clickTime = t;
        }
      } else if (rec->dragStarted) {
        UICamera::Notify(rec->current, "OnDrop", rec->dragged.get());
      }
    }
    rec->dragStarted = false;
    // Cleared last, so the handlers above can still read what was pressed and dragged.
    rec->pressed.reset();
    rec->dragged.reset();
  }
}

void locate(const UICamera::TouchRef& rec) {
  UICamera::lastEventPosition = rec->pos;
  UICamera::Hit hit;
  if (UICamera::Raycast(rec->pos, hit)) {
    rec->current = hit.go;
    UICamera::lastHit = hit;
    UICamera::lastWorldPosition = hit.point;
    UICamera::currentCamera = hit.camera;
  } else {
    // On a miss the main camera stands in, giving a world point for the screen position; without
    // any camera the previous camera and point remain.
    rec->current.reset();
    UICamera::lastHit = {};
    if (UICamera* cam = UICamera::mainCamera()) {
      UICamera::currentCamera = cam;
      UICamera::lastWorldPosition = cam->ScreenToWorldPoint({rec->pos.x, rec->pos.y, 0});
    }
  }
}

void processTouches(const UICamera& settings) {
  for (const Touch& t : Input::touches()) {
    // Without multi-touch all fingers share record 1.
    int id = settings.allowMultiTouch ? t.fingerId : 1;
    auto rec = touchFor(id);
    // A record made just now counts as pressed even if the touch is already past its Began phase.
    bool pressed = t.phase == TouchPhase::Began || rec->touchBegan;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    rec->touchBegan = false;
    rec->lastPos = rec->pos;
    // A new press has no move; subtracting the old position would report a jump.
    rec->delta = pressed ? Vector2{} : t.position - rec->pos;
    rec->pos = t.position;
    UICamera::currentTouchID = id;
    UICamera::currentTouch = rec;
    UICamera::currentScheme = UICamera::ControlScheme::Touch;
    locate(rec);
    UICamera::hoveredObject = rec->current;
    // While an object is held, handlers see the camera that it was pressed through, even if the
    // hit under the finger now belongs to another.
    if (pressed) rec->pressedCam = UICamera::currentCamera;
    else if (rec->pressed && rec->pressedCam) UICamera::currentCamera = rec->pressedCam;
    processTouch(settings, pressed, released, false);
    // Forgotten after its release has been handled, so the next touch with this id starts afresh;
    // `rec` keeps it valid until then.
    if (released) touches().erase(id);
    UICamera::currentTouch.reset();
  }
}

void processMouse(const UICamera& settings) {
  Vector2 pos(Input::mousePosition());
  bool down = Input::GetMouseButtonDown(0);
  bool up = Input::GetMouseButtonUp(0);
  bool held = Input::GetMouseButton(0);
  // Until a button is used or the position leaves (0, 0), no mouse record exists and nothing at
  // the corner is hovered.
  if (!g_mouseSeen && (down || held || up || pos.sqrMagnitude() > 0)) g_mouseSeen = true;
  if (!g_mouseSeen) return;

  // Unlike a finger's record, this one stays after a release, which keeps the last position and
  // click time.
  auto rec = touchFor(-1);
  bool first = rec->touchBegan;
  rec->touchBegan = false;
  rec->lastPos = rec->pos;
  rec->delta = first ? Vector2{} : pos - rec->pos;
  rec->pos = pos;
  UICamera::currentTouchID = -1;
  UICamera::currentTouch = rec;
  UICamera::currentScheme = UICamera::ControlScheme::Mouse;
  locate(rec);

  // Hover follows the mouse while no button is down.
  if (!held && !up && UICamera::hoveredObject.get() != rec->current.get()) {
    if (UICamera::hoveredObject) UICamera::Notify(UICamera::hoveredObject, "OnHover", false);
    UICamera::hoveredObject = rec->current;
    if (UICamera::hoveredObject) UICamera::Notify(UICamera::hoveredObject, "OnHover", true);
  }
  if (down) rec->pressedCam = UICamera::currentCamera;
  else if (rec->pressed && rec->pressedCam) UICamera::currentCamera = rec->pressedCam;
  // A bare move only updates the hover; the press logic runs while the button is involved.
  if (down || held || up) processTouch(settings, down, up, true);
  if (up) {
    // After a release the object under the mouse is hovered again.
    if (UICamera::hoveredObject.get() != rec->current.get() && UICamera::hoveredObject)
      UICamera::Notify(UICamera::hoveredObject, "OnHover", false);
    // The true is sent even if the object has not changed, while the false above goes out only
    // when it has.
    UICamera::hoveredObject = rec->current;
    if (UICamera::hoveredObject) UICamera::Notify(UICamera::hoveredObject, "OnHover", true);
  }
  UICamera::currentTouch.reset();
}

}  // namespace

void UICamera::ProcessFrame() {
  UICamera* settings = mainCamera();
  if (!settings) return;
  // A touch handler may destroy the camera, so this reference is tested again before the settings
  // are read for the mouse.
  Ref<UICamera> keep(settings);
  if (settings->useTouch) processTouches(*settings);
  if (keep && settings->useMouse) processMouse(*settings);
  currentTouch.reset();
}

}  // namespace eng
