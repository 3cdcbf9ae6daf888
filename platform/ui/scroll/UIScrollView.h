#pragma once
// A scroll view: sits on a panel's object and moves the panel (its content is the panel's
// children) while the clip offset moves back, so the content slides through the clip region.
// Presses and drags reach it from the content's UIDragScrollView components. Dragging adds to
// a momentum that carries on after release, decaying by dampenStrength; with
// restrictWithinPanel the content is kept inside the region (MomentumAndSpring: pulled back
// by a SpringPanel of strength 8 once it is past an edge).
//
// A centring component (a paging carousel) registers as centerOnChild: the view calls its
// Recenter on release and, while leftover momentum moves restricted content, calls it every
// such frame when its nextPageThreshold is 0, or drops the momentum when it is not.
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Bounds.h"
#include "platform/ui/input/UIDelegate.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

class UIPanel;
class UIProgressBar;

// What a scroll view knows of the component that centres its content on a child.
class UICenterOnChildHook : public MonoBehaviour {
 public:
  // Swipe length (pixels) past which a release turns one page; 0: no page turns.
  float nextPageThreshold = 0;
  virtual void Recenter() = 0;
};

class UIScrollView : public MonoBehaviour {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted, Custom };
  enum class DragEffect { None, Momentum, MomentumAndSpring };
  enum class ShowCondition { Always, OnlyIfNeeded, WhenDragging };
  using OnDragNotification = UIDelegate<>;

  UIScrollView();

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  bool smoothDragStart = true;
  bool iOSDragEmulation = true;
  float scrollWheelFactor = 0.25f;
  float momentumAmount = 35;
  float dampenStrength = 9;
  Ref<UIProgressBar> horizontalScrollBar;
  Ref<UIProgressBar> verticalScrollBar;
  ShowCondition showScrollBars = ShowCondition::OnlyIfNeeded;
  Vector2 customMovement{1, 0};
  UIWidget::Pivot contentPivot = UIWidget::Pivot::TopLeft;

  OnDragNotification onDragStarted;
  OnDragNotification onDragFinished;
  OnDragNotification onMomentumMove;
  OnDragNotification onStoppedMoving;

  Ref<UICenterOnChildHook> centerOnChild;

  UIPanel* panel() const;
  bool isDragging() const { return pressed_ && dragStarted_; }
  // Box of the content widgets in this object's local space.
  Bounds bounds() const;
  bool canMoveHorizontally() const;
  bool canMoveVertically() const;
  bool shouldMoveHorizontally() const;
  bool shouldMoveVertically() const;
  bool shouldMove() const;
  Vector3 currentMomentum() const { return momentum_; }
  void setCurrentMomentum(const Vector3& m) { momentum_ = m; shouldMove_ = true; }

  // Pulls the content inside the region: at once (instant or without spring), else with a
  // spring. True when it had to move.
  bool RestrictWithinBounds(bool instant);
  bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
  void DisableSpring();
  void UpdateScrollbars(bool recalculateBounds = true);
  // Scrolls to a relative position: 0 = the content's left/top edge at the region's.
  void SetDragAmount(float x, float y, bool updateScrollbars);
  void ResetPosition();
  void InvalidateBounds() { shouldMove_ = shouldMove(); }

  // Moves the content by a local offset / a world offset.
  void MoveRelative(const Vector3& relative);
  void MoveAbsolute(const Vector3& absolute);

  // The press and drag of the current touch (UICamera::currentTouch).
  void Press(bool pressed);
  void Drag();
  void Scroll(float delta);

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnScrollBar();

  Vector3 momentum_;
  float scroll_ = 0;
  bool pressed_ = false;
  bool dragStarted_ = false;
  bool shouldMove_ = false;
  bool ignoreCallbacks_ = false;
  bool movedSinceStop_ = false;  // onStoppedMoving only follows an actual move
  int dragID_ = -10;
  Vector2 dragStartOffset_;
  Vector3 lastPos_;
  Vector3 planeNormal_{0, 0, -1};
};

}  // namespace eng
