#pragma once
// The game's drag-and-drop item: picked up (optionally only along one axis, only after a
// press-and-hold, or as a copy), it follows the finger's absolute position clamped into an
// optional drag area, and on release drops into the container under the finger or goes back
// to its old parent.
// The engine copies templates, not live objects: a cloneOnDrag item names the template its
// copies are built from in cloneTemplate.
#include <memory>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector.h"
#include "platform/ui/input/UICamera.h"

namespace eng {
class Collider;
class UIBoxCollider;
class UIButton;
class UIGrid;
class UIRect;
class UIRoot;
class UITable;
}  // namespace eng
class UIDragScrollView;

class UIDragDropItem : public eng::MonoBehaviour {
 public:
  enum class Restriction { None = 0, Horizontal = 1, Vertical = 2, PressAndHold = 3 };

  UIDragDropItem();

  Restriction restriction = Restriction::None;
  bool cloneOnDrag = false;
  eng::PrefabRef cloneTemplate;  // what a cloneOnDrag copy is built from
  float pressAndHoldDelay = 1;
  bool interactable = true;
  eng::Ref<eng::UIRect> DragArea;

  // The toolkit's event system calls these on the item's object.
  virtual void OnPress(bool isPressed);
  virtual void OnDragStart();
  virtual void StartDragging();
  virtual void OnDrag(eng::Vector2 delta);
  virtual void OnDragEnd();
  // Ends a drag from outside and drops the item on `go`.
  void StopDragging(eng::GameObject* go);

  bool isDragging() const { return mDragging; }
  bool isPressed() const { return mPressed; }
  // The copy the last cloneOnDrag drag made (alive while it is dragged).
  eng::GameObject* lastClone() const { return lastClone_.get(); }

 protected:
  void Start() override;
  void Update() override;
  virtual void OnDragDropStart();
  virtual void OnDragDropMove(eng::Vector2 p);
  virtual void OnDragDropRelease(eng::GameObject* surface);
  virtual void OnDragDropEnd() {}
  eng::Coroutine EnableDragScrollView();

  eng::Ref<eng::Transform> mTrans;
  eng::Ref<eng::Transform> mParent;
  eng::Ref<eng::Collider> mCollider;
  eng::Ref<eng::UIBoxCollider> mCollider2D;  // the toolkit's hit rectangle
  eng::Ref<eng::UIButton> mButton;
  eng::Ref<eng::UIRoot> mRoot;
  eng::Ref<eng::UIGrid> mGrid;
  eng::Ref<eng::UITable> mTable;
  float mDragStartTime = 0;
  eng::Ref<UIDragScrollView> mDragScrollView;
  bool mPressed = false;
  bool mDragging = false;
  eng::UICamera::TouchRef mTouch;

 private:
  void SetHitEnabled(bool on);
  void FindLayout();
  void Reposition();
  bool isCopy_ = false;  // made by another item's cloneOnDrag; lives only for its drag
  eng::Ref<eng::GameObject> lastClone_;
};
