#pragma once
// The toolkit's event camera: converts between screen pixels and world points (through the
// Camera on its object when there is one, else as an orthographic view along its forward
// axis, `orthographicSize` world units from the centre to the top edge), and turns touches and the mouse into notifications sent by name to the
// object hit (the topmost UIBoxCollider by widget depth, inside its panels' clip regions):
//   "OnHover"(bool, mouse only), "OnPress"(bool), "OnSelect"(bool), "OnClick",
//   "OnDoubleClick", "OnDragStart", "OnDrag"(Vector2 delta in pixels), "OnDragOver"(object),
//   "OnDragOut"(object), "OnDragEnd", "OnDrop"(the dragged object).
// The frame's input is processed once by the UI input dispatcher (UIInputDispatcher); while
// a notification runs, currentTouch is the touch record behind it.
#include <any>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"

namespace eng {

class UICamera : public MonoBehaviour {
 public:
  enum class ClickNotification { None, Always, BasedOnDelta };
  enum class ControlScheme { Mouse, Touch, Controller };

  // One finger (its id) or the mouse (id -1) from press to release.
  struct MouseOrTouch {
    int id = 0;
    Vector2 pos;         // screen pixels now
    Vector2 lastPos;     // screen pixels at the previous event
    Vector2 delta;       // move since the previous event
    Vector2 totalDelta;  // move since the press
    Ref<UICamera> pressedCam;
    Ref<GameObject> last;     // object under it at the previous event
    Ref<GameObject> current;  // object under it now
    Ref<GameObject> pressed;  // object it pressed
    Ref<GameObject> dragged;  // object it drags
    float pressTime = 0;
    float clickTime = 0;
    ClickNotification clickNotification = ClickNotification::Always;
    bool touchBegan = true;
    bool pressStarted = false;
    bool dragStarted = false;

    // Real time since the press.
    float deltaTime() const;
    // Over an object of the toolkit's UI.
    bool isOverUI() const;
  };
  using TouchRef = std::shared_ptr<MouseOrTouch>;

  struct Hit {
    Ref<GameObject> go;
    Vector3 point;
    float distance = 0;
    int depth = 0;
    Ref<UICamera> camera;
  };

  // --- settings of this camera ---
  int eventReceiverMask = -1;  // layers whose hit rectangles this camera tests
  // Used when the object has no Camera (which then gives them).
  float orthographicSize = 1;
  float depth = 0;             // higher cameras are tested first
  float cameraDepth() const;
  bool useMouse = true;
  bool useTouch = true;
  bool allowMultiTouch = true;
  float mouseDragThreshold = 4;
  float mouseClickThreshold = 10;
  float touchDragThreshold = 40;
  float touchClickThreshold = 40;

  // --- conversion (screen z and world depth are distances along the forward axis) ---
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;
  float aspect() const;

  // --- state of the event being processed ---
  static TouchRef currentTouch;      // set while a touch's notifications run, else null
  static int currentTouchID;         // finger id; -1 the mouse
  static Ref<UICamera> currentCamera;
  static ControlScheme currentScheme;
  static Ref<GameObject> hoveredObject;
  static Ref<GameObject> selectedObject;
  static Vector2 lastEventPosition;  // screen position of the last event
  static Vector3 lastWorldPosition;  // world point of the last hit
  static Hit lastHit;
  static bool isDragging;            // a drag notification is being sent

  // Enabled cameras, highest depth first.
  static std::vector<UICamera*> list();
  // The same into a buffer the caller keeps (cleared first): no allocation once it has grown.
  static void list(std::vector<UICamera*>& out);
  static UICamera* mainCamera();
  static UICamera* FindCameraForLayer(int layer);
  // The topmost hit under the screen point over all cameras.
  static bool Raycast(Vector2 screen, Hit& hit);
  static bool isOverUI();
  // The record of a finger (or -1, the mouse) while it is down; null when there is none.
  static TouchRef GetTouch(int id);
  static int touchCount();
  static int dragCount();
  static bool IsPressed(const GameObject* go);
  // Sends a notification by name to an active object (no receiver needed).
  static void Notify(GameObject* go, std::string_view funcName, const std::any& arg = {});

  // Called by the UI input dispatcher once a frame, after input is latched.
  static void ProcessFrame();
  // Forgets every record and the static state (a new engine starts).
  static void ResetState();

 protected:
  void Awake() override;
};

}  // namespace eng
