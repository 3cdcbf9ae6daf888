/*
 * Turns press and drag events into a pick-up, a move and a drop. A drag begins from OnDragStart,
 * or from Update once a press has been held long enough, and both go through StartDragging, which
 * sets mDragging and calls OnDragDropStart on this item or on a fresh copy. OnDrag then follows
 * the touch kept in mTouch, and OnDragEnd or StopDragging clears mDragging before the release puts
 * the item under its new or old parent. mParent holds the old parent in between, and FindLayout
 * reads the grid and table from it.
 */
#include "uikit/carousel/UIDragDropItem.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/scroll/SpringPosition.h"
#include "platform/ui/tweens/TweenPosition.h"
#include "platform/ui/input/UIBoxCollider.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIButtonColor.h"
#include "platform/ui/input/UIDelegate.h"
#include "platform/ui/scroll/UIDragDropContainer.h"
#include "platform/ui/scroll/UIDragDropRoot.h"
#include "platform/ui/scroll/UIGrid.h"
#include "platform/ui/widgets/UIRect.h"
#include "platform/ui/widgets/UIRoot.h"
#include "platform/ui/scroll/UITable.h"
#include "uikit/utilities/MathHelper.h"
#include "uikit/utilities/NGUIMathAdditions.h"
#include "uikit/carousel/UIDragScrollView.h"

using namespace eng;

UIDragDropItem::UIDragDropItem() {
  RegisterMethod("OnPress", Method([this](const std::any& a) { OnPress(UIArg<bool>(a)); }));
  RegisterMethod("OnDragStart", std::function<void()>([this] { OnDragStart(); }));
  RegisterMethod("OnDrag", Method([this](const std::any& a) { OnDrag(UIArg<Vector2>(a)); }));
  RegisterMethod("OnDragEnd", std::function<void()>([this] { OnDragEnd(); }));
}

void UIDragDropItem::Start() {
  mTrans = transform();
  mCollider = GetComponent<Collider>();
  mCollider2D = GetComponent<UIBoxCollider>();
  mButton = GetComponent<UIButton>();
  mDragScrollView = GetComponent<::UIDragScrollView>();
}

void UIDragDropItem::OnPress(bool isPressed) {
  if (!interactable) return;
  if (isPressed) {
    mTouch = UICamera::currentTouch;
    mPressed = true;
    // With a delay of 1, a press at 10 s starts the drag in the first Update after 11 s, if the
    // finger is still down.
    mDragStartTime = Time::realtimeSinceStartup() + pressAndHoldDelay;
  } else {
    mTouch.reset();
    mPressed = false;
  }
}

void UIDragDropItem::Update() {
  if (restriction == Restriction::PressAndHold && mPressed && !mDragging &&
      Time::realtimeSinceStartup() > mDragStartTime) {
    Debug::Log("started");
    StartDragging();
  }
}

void UIDragDropItem::OnDragStart() {
  if (!interactable || !isActiveAndEnabled()) return;
  if (restriction == Restriction::PressAndHold) return;
  if (restriction == Restriction::Horizontal || restriction == Restriction::Vertical) {
    Vector2 d = mTouch ? mTouch->totalDelta : (UICamera::currentTouch ? UICamera::currentTouch->totalDelta : Vector2{});
    // A total movement of (30, 10) passes Horizontal and fails Vertical; equal amounts pass both.
    if (restriction == Restriction::Horizontal && std::fabs(d.x) < std::fabs(d.y)) return;
    if (restriction == Restriction::Vertical && std::fabs(d.y) < std::fabs(d.x)) return;
  }
  StartDragging();
}

void UIDragDropItem::StartDragging() {
  if (!interactable || mDragging) return;
  if (!cloneOnDrag) {
    mDragging = true;
    OnDragDropStart();
    return;
  }
  if (!cloneTemplate) {
    Debug::LogError("UIDragDropItem: cloneOnDrag needs a cloneTemplate to build the copy from");
    return;
  }
  // The original is done with its press here; otherwise Update would go on making copies, since
  // mDragging stays false on it.
  mPressed = false;
  Transform* parent = transform()->parent();
  GameObject* clone = Instantiate(cloneTemplate, parent);
  if (!clone) return;
  clone->transform()->setLocalPosition(transform()->localPosition());
  clone->transform()->setLocalRotation(transform()->localRotation());
  clone->transform()->setLocalScale(transform()->localScale());
  if (UIButtonColor* bc = clone->GetComponent<UIButtonColor>()) {
    if (UIButtonColor* own = GetComponent<UIButtonColor>()) bc->setDefaultColor(own->defaultColor());
  }
  // The touch now names the copy as its pressed and dragged object, so the rest of the gesture
  // goes there instead of to the original.
  if (mTouch && mTouch->pressed.get() == gameObject()) {
    mTouch->current = clone;
    mTouch->pressed = clone;
    mTouch->dragged = clone;
    mTouch->last = clone;
  }
  if (UIDragDropItem* item = clone->GetComponent<UIDragDropItem>()) {
    item->cloneOnDrag = true;
    item->isCopy_ = true;
    item->mTouch = mTouch;
    item->mPressed = true;
    item->mDragging = true;
    // Start fills in the collider, button and scroll view references that OnDragDropStart uses on
    // the next line, so it can't wait for the engine's own call.
    item->Start();
    item->OnDragDropStart();
  }
  lastClone_ = clone;
  // A drag started from Update may have no current touch, so the kept one is put in before the
  // original is told that its press and hover are over.
  if (!UICamera::currentTouch) UICamera::currentTouch = mTouch;
  mTouch.reset();
  UICamera::Notify(gameObject(), "OnPress", false);
  UICamera::Notify(gameObject(), "OnHover", false);
}

void UIDragDropItem::SetHitEnabled(bool on) {
  if (mButton) mButton->setIsEnabled(on);
  else if (mCollider) mCollider->setEnabled(on);
  else if (mCollider2D) mCollider2D->setEnabled(on);
}

void UIDragDropItem::FindLayout() {
  Transform* p = mParent.get();
  mRoot = NGUITools::FindInParents<UIRoot>(p);
  mGrid = NGUITools::FindInParents<UIGrid>(p);
  mTable = NGUITools::FindInParents<UITable>(p);
}

void UIDragDropItem::Reposition() {
  NGUITools::MarkParentAsChanged(gameObject());
  if (mTable) mTable->repositionNow(true);
  if (mGrid) mGrid->repositionNow(true);
}

void UIDragDropItem::OnDragDropStart() {
  if (!mTrans) mTrans = transform();
  if (mDragScrollView) mDragScrollView->setEnabled(false);
  // With its own hit area off, the item doesn't cover the surface it will be dropped on.
  SetHitEnabled(false);
  mParent = mTrans->parent();
  // FindLayout reads mParent, so the old parent is stored first; Reposition below then closes the
  // gap the item left there.
  FindLayout();
  if (UIDragDropRoot::root) mTrans->SetParent(UIDragDropRoot::root.get(), true);
  Vector3 lp = mTrans->localPosition();
  lp.z = 0;
  mTrans->setLocalPosition(lp);
  // A running tween or spring would pull the item away from the finger.
  if (auto* tp = GetComponent<TweenPosition>()) tp->setEnabled(false);
  if (auto* sp = GetComponent<SpringPosition>()) sp->setEnabled(false);
  Reposition();
}

void UIDragDropItem::OnDrag(Vector2) {
  if (!mDragging || !isActiveAndEnabled() || !interactable) return;
  auto touch = UICamera::currentTouch;
  if (!touch || touch != mTouch) return;  // only the finger that started the drag
  UICamera* cam = UICamera::currentCamera ? UICamera::currentCamera.get() : UICamera::mainCamera();
  if (!cam) return;
  Vector3 w = cam->ScreenToWorldPoint(Vector3{touch->pos.x, touch->pos.y, 0});
  OnDragDropMove(Vector2{w.x, w.y});
}

void UIDragDropItem::OnDragDropMove(Vector2 p) {
  Vector3 point{p.x, p.y, 0};
  if (DragArea) {
    bool valid = false;
    Bounds box = NGUIMathAdditions::CalculateAbsoluteWidgetBoundsWithOutChildren(DragArea->transform(), &valid);
    // An area without an enabled widget has no box to keep the item in.
    if (valid) point = MathHelper::ClampBound(box, point);
  }
  transform()->setPosition(point);
}

void UIDragDropItem::OnDragEnd() {
  if (!interactable || !mDragging) return;
  // Cleared first, so a StopDragging call made during the release does nothing.
  mDragging = false;
  OnDragDropRelease(UICamera::hoveredObject.get());
}

void UIDragDropItem::StopDragging(GameObject* go) {
  if (!mDragging) return;
  mDragging = false;
  OnDragDropRelease(go);
}

void UIDragDropItem::OnDragDropRelease(GameObject* surface) {
  // A copy lives for one drag: it goes without a drop and without OnDragDropEnd.
  if (cloneOnDrag && isCopy_) {
    Destroy(gameObject());
    return;
  }
  if (!mTrans) mTrans = transform();
  SetHitEnabled(true);
  UIDragDropContainer* container = surface ? NGUITools::FindInParents<UIDragDropContainer>(surface) : nullptr;
  if (container) {
    Transform* target = container->reparentTarget ? container->reparentTarget.get() : container->transform();
    mTrans->SetParent(target, true);
    Vector3 lp = mTrans->localPosition();
    lp.z = 0;
    mTrans->setLocalPosition(lp);
  } else {
    mTrans->SetParent(mParent.get(), true);
  }
  // The new parent's grid and table replace the old ones, so Reposition lays out the place where
  // the item landed.
  mParent = mTrans->parent();
  FindLayout();
  if (mDragScrollView) StartCoroutine(EnableDragScrollView());
  Reposition();
  OnDragDropEnd();
}

Coroutine UIDragDropItem::EnableDragScrollView() {
  // Waiting for the end of the frame keeps the scroll view from taking up the drag that has just
  // ended.
  co_await EndOfFrame{};
  if (mDragScrollView) mDragScrollView->setEnabled(true);
}
