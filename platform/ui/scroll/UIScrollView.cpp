/*
 * Scrolls a panel's content by moving the panel's transform one way and its clip offset the other.
 * Press records where a touch begins, Drag turns pointer movement into offsets and momentum_,
 * Scroll collects wheel input in scroll_, and LateUpdate plays out what is left after release.
 * These moves, and those asked for by the scroll bars, end in MoveRelative, which also refreshes
 * the bars. shouldMove_ gates Drag and the momentum part of LateUpdate, and ignoreCallbacks_ keeps
 * a bar that the view itself has set from moving the view again. Press has to come before Drag,
 * because it sets the point and plane that Drag measures from.
 */
#include "platform/ui/scroll/UIScrollView.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/ui/widgets/NGUIMath.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/scroll/SpringPanel.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/controls/UIProgressBar.h"
#include "platform/ui/scroll/UIScrollBar.h"

namespace eng {

UIScrollView::UIScrollView() = default;

UIPanel* UIScrollView::panel() const { return gameObject() ? gameObject()->GetComponent<UIPanel>() : nullptr; }

void UIScrollView::Awake() {
  if (!panel())
    Debug::LogWarning("UIScrollView on '" + gameObject()->name() + "' needs a UIPanel on the same object");
}

void UIScrollView::Start() {
  Ref<UIScrollView> self(this);
  auto hook = [self] {
    if (self) self->OnScrollBar();
  };
  if (horizontalScrollBar) {
    horizontalScrollBar->onChange.Add(hook);
    // The bar starts fully shown or hidden; from then on LateUpdate fades it, unless the condition
    // is Always.
    horizontalScrollBar->setAlpha(showScrollBars == ShowCondition::Always || shouldMoveHorizontally() ? 1.0f : 0.0f);
  }
  if (verticalScrollBar) {
    verticalScrollBar->onChange.Add(hook);
    verticalScrollBar->setAlpha(showScrollBars == ShowCondition::Always || shouldMoveVertically() ? 1.0f : 0.0f);
  }
  // Also gives shouldMove_ its first value, which happens even when the view has no bars.
  UpdateScrollbars(true);
}

Bounds UIScrollView::bounds() const { return NGUIMath::CalculateRelativeWidgetBounds(transform(), transform()); }

bool UIScrollView::canMoveHorizontally() const {
  return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.x != 0);
}

bool UIScrollView::canMoveVertically() const {
  return movement == Movement::Vertical || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.y != 0);
}

bool UIScrollView::shouldMoveHorizontally() const {
  const UIPanel* p = panel();
  if (!p) return false;
  float size = bounds().size().x;
  if (p->clipping == UIPanel::Clipping::SoftClip) size += p->clipSoftness.x * 2;
  return Mathf::RoundToInt(size - p->width()) > 0;
}

bool UIScrollView::shouldMoveVertically() const {
  const UIPanel* p = panel();
  if (!p) return false;
  float size = bounds().size().y;
  if (p->clipping == UIPanel::Clipping::SoftClip) size += p->clipSoftness.y * 2;
  return Mathf::RoundToInt(size - p->height()) > 0;
}

bool UIScrollView::shouldMove() const {
  if (!disableDragIfFits) return true;
  const UIPanel* p = panel();
  if (!p) return false;
  Vector4 clip = p->finalClipRegion();
  Bounds b = bounds();
  float hx = clip.z == 0 ? Screen::width : clip.z * 0.5f;
  float hy = clip.w == 0 ? Screen::height : clip.w * 0.5f;
  // Only axes the view can move along count, and content has to stick out by more than 0.001, so
  // float noise on an exact fit does not enable dragging.
  if (canMoveHorizontally() && (b.min().x + 0.001f < clip.x - hx || b.max().x - 0.001f > clip.x + hx)) return true;
  if (canMoveVertically() && (b.min().y + 0.001f < clip.y - hy || b.max().y - 0.001f > clip.y + hy)) return true;
  return false;
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
  return RestrictWithinBounds(instant, true, true);
}

bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
  UIPanel* p = panel();
  if (!p) return false;
  Bounds b = bounds();
  Vector3 constraint = p->CalculateConstrainOffset(Vector2(b.min()), Vector2(b.max()));
  if (!horizontal) constraint.x = 0;
  if (!vertical) constraint.y = 0;
  // Corrections up to about 0.32 units are left alone: an offset of 0.3 gives 0.09 and is ignored,
  // 0.4 gives 0.16 and is applied.
  if (constraint.sqrMagnitude() <= 0.1f) return false;
  if (!instant && dragEffect == DragEffect::MomentumAndSpring) {
    Vector3 pos = transform()->localPosition() + constraint;
    // The spring ends on whole units, like the rounding done in Press.
    pos.x = Mathf::Round(pos.x);
    pos.y = Mathf::Round(pos.y);
    SpringPanel::Begin(gameObject(), pos, 13)->strength = 8;
  } else {
    MoveRelative(constraint);
    // Only a corrected axis loses its momentum, so content stopped at a side edge can go on
    // gliding vertically. Pending wheel input is dropped for both axes.
    if (std::abs(constraint.x) > 0.01f) momentum_.x = 0;
    if (std::abs(constraint.y) > 0.01f) momentum_.y = 0;
    if (std::abs(constraint.z) > 0.01f) momentum_.z = 0;
    scroll_ = 0;
  }
  return true;
}

void UIScrollView::DisableSpring() {
  if (auto* sp = GetComponent<SpringPanel>()) sp->setEnabled(false);
}

void UIScrollView::UpdateScrollbars(bool recalculateBounds) {
  UIPanel* p = panel();
  if (!p) return;
  // The flag only decides whether shouldMove_ is worked out again; the content box used for the
  // bars is measured on every call that gets that far.
  if (recalculateBounds) shouldMove_ = shouldMove();
  if (!horizontalScrollBar && !verticalScrollBar) return;
  Bounds b = bounds();
  Vector4 clip = p->finalClipRegion();
  // The value is the share of the hidden content that lies before the view, and the bar size is
  // the share of the content in view. Content 0 to 1000 seen through 200 to 600 hides 200 before
  // and 400 after, giving value 0.33 and size 0.4.
  auto update = [&](UIProgressBar* bar, float contentMin, float contentMax, float viewMin, float viewMax,
                    bool inverted) {
    float contentSize = contentMax - contentMin;
    float viewSize = viewMax - viewMin;
    if (contentSize <= 0) return;
    // How much of the content hangs out before and after the view.
    float before = Mathf::Max(viewMin - contentMin, 0.0f);
    float after = Mathf::Max(contentMax - viewMax, 0.0f);
    float hidden = before + after;
    // With nothing hidden the bar is set to 1, inverted or not.
    float v = hidden > 0.001f ? before / hidden : (inverted ? 0.0f : 1.0f);
    // Setting the bar can raise onChange, which Start has tied to OnScrollBar; the flag makes that
    // call return at once.
    ignoreCallbacks_ = true;
    bar->Set(inverted ? 1 - v : v, true);
    if (auto* sb = dynamic_cast<UIScrollBar*>(bar)) sb->setBarSize(Mathf::Clamp01(viewSize / contentSize));
    ignoreCallbacks_ = false;
  };
  // 1 for a soft clip, else 0, so the softness narrows the view only when there is a soft border.
  float soft = p->clipping == UIPanel::Clipping::SoftClip;
  if (horizontalScrollBar && b.max().x > b.min().x) {
    float half = clip.z * 0.5f - soft * p->clipSoftness.x;
    update(horizontalScrollBar.get(), b.min().x, b.max().x, clip.x - half, clip.x + half, false);
  }
  // Negating y makes the numbers grow downwards: content from -900 to 0 seen through -300 to 0
  // becomes 0 to 900 and 0 to 300, so nothing lies before the view and the value is 0.
  if (verticalScrollBar && b.max().y > b.min().y) {
    float half = clip.w * 0.5f - soft * p->clipSoftness.y;
    // A vertical bar reads from the top: 0 shows the top of the content.
    update(verticalScrollBar.get(), -b.max().y, -b.min().y, -(clip.y + half), -(clip.y - half), false);
  }
}

// The reverse of UpdateScrollbars: turns bar values into a move. With content 0 to 1000 and a clip
// 400 wide, the clip centre can run from 200 to 800; x = 0.5 asks for 500, so a centre now at 200
// gives a move of -300.
void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
  UIPanel* p = panel();
  if (!p) return;
  DisableSpring();
  Bounds b = bounds();
  // Content that is flat on either axis leaves the view where it is, though any running spring has
  // already been stopped.
  if (b.min().x == b.max().x || b.min().y == b.max().y) return;
  Vector4 clip = p->finalClipRegion();
  float hx = clip.z * 0.5f, hy = clip.w * 0.5f;
  float left = b.min().x + hx, right = b.max().x - hx;
  float bottom = b.min().y + hy, top = b.max().y - hy;
  if (p->clipping == UIPanel::Clipping::SoftClip) {
    // Widening the range by the softness lets the first and last content come clear of the soft
    // border.
    left -= p->clipSoftness.x;
    right += p->clipSoftness.x;
    bottom -= p->clipSoftness.y;
    top += p->clipSoftness.y;
  }
  // The clip centre that shows the wanted part; the panel moves so the region stays put.
  float ox = Mathf::Lerp(left, right, x);
  // Runs from top to bottom because y = 0 means the top while local y grows upwards.
  float oy = Mathf::Lerp(top, bottom, y);
  Vector3 move;
  if (canMoveHorizontally()) move.x = clip.x - ox;
  if (canMoveVertically()) move.y = clip.y - oy;
  ignoreCallbacks_ = true;
  MoveRelative(move);
  ignoreCallbacks_ = false;
  // shouldMove_ is worked out again only while no touch owns the drag (-10), so a drag under way
  // is not cut off by this call.
  if (updateScrollbars) UpdateScrollbars(dragID_ == -10);
}

void UIScrollView::ResetPosition() {
  Vector2 pv = NGUIMath::GetPivotOffset(contentPivot);
  // Pivot offsets count y from the bottom and SetDragAmount counts it from the top, so TopLeft (0,
  // 1) becomes (0, 0).
  SetDragAmount(pv.x, 1 - pv.y, true);
}

void UIScrollView::OnScrollBar() {
  if (ignoreCallbacks_) return;
  ignoreCallbacks_ = true;
  // An axis without a bar reads as 0, so if it can move it goes to its left or top end.
  float x = horizontalScrollBar ? horizontalScrollBar->value() : 0;
  float y = verticalScrollBar ? verticalScrollBar->value() : 0;
  SetDragAmount(x, y, false);
  ignoreCallbacks_ = false;
}

// Shifts the transform and takes the same amount off the clip offset, so the region stays put
// while the content slides through it: a move of 50 up turns a clip offset of 0 into -50. Changing
// one without the other would carry the visible window along with the content.
void UIScrollView::MoveRelative(const Vector3& relative) {
  if (relative.sqrMagnitude() > 0) movedSinceStop_ = true;
  Transform* t = transform();
  t->setLocalPosition(t->localPosition() + relative);
  if (UIPanel* p = panel()) {
    Vector2 co = p->clipOffset();
    p->setClipOffset({co.x - relative.x, co.y - relative.y});
  }
  UpdateScrollbars(false);
}

void UIScrollView::MoveAbsolute(const Vector3& absolute) {
  Transform* t = transform();
  // Subtracting the converted origin cancels the transform's position and leaves only its rotation
  // and scale. At x = 10 with scale 0.5, a world offset of 3 gives -14 - (-20) = 6.
  Vector3 a = t->InverseTransformPoint(absolute);
  Vector3 b = t->InverseTransformPoint(Vector3::zero());
  MoveRelative(a - b);
}

void UIScrollView::Press(bool pressed) {
  if (UICamera::currentScheme == UICamera::ControlScheme::Controller) return;
  if (smoothDragStart && pressed) {
    dragStarted_ = false;
    dragStartOffset_ = {};
  }
  if (!isActiveAndEnabled()) return;
  // The touch that owned the drag gives it up, so the next touch to drag can claim it.
  if (!pressed && dragID_ == UICamera::currentTouchID) dragID_ = -10;
  shouldMove_ = shouldMove();
  if (!shouldMove_) return;
  pressed_ = pressed;
  if (pressed) {
    // A press counts as a move, so onStoppedMoving follows once the view comes to rest, even if
    // nothing was dragged.
    movedSinceStop_ = true;
    momentum_ = {};
    scroll_ = 0;
    DisableSpring();
    lastPos_ = UICamera::lastWorldPosition;
    // Drag casts the pointer onto the plane through lastPos_ with this normal, so the content
    // stays under the finger even when the view is tilted.
    planeNormal_ = transform()->rotation() * Vector3::back();
    // Whole units, so the content does not blur while it moves.
    if (UIPanel* p = panel()) {
      Vector2 co = p->clipOffset();
      p->setClipOffset({Mathf::Round(co.x), Mathf::Round(co.y)});
    }
    Vector3 v = transform()->localPosition();
    transform()->setLocalPosition({Mathf::Round(v.x), Mathf::Round(v.y), v.z});
    // With smoothDragStart the drag begins at the first Drag call instead, so a plain press raises
    // no onDragStarted.
    if (!smoothDragStart) {
      dragStarted_ = true;
      dragStartOffset_ = {};
      onDragStarted.Invoke();
    }
  } else if (centerOnChild && centerOnChild->isActiveAndEnabled()) {
    if (dragStarted_) onDragFinished.Invoke();
    // Tested again because an onDragFinished handler can clear it.
    if (centerOnChild) centerOnChild->Recenter();
  } else {
    UIPanel* p = panel();
    if (dragStarted_ && restrictWithinPanel && p && p->hasRegion())
      RestrictWithinBounds(dragEffect == DragEffect::None, canMoveHorizontally(), canMoveVertically());
    if (dragStarted_) onDragFinished.Invoke();
  }
}

void UIScrollView::Drag() {
  if (!isActiveAndEnabled() || !shouldMove_ || !UICamera::currentTouch) return;
  auto touch = UICamera::currentTouch;
  if (dragID_ == -10) dragID_ = UICamera::currentTouchID;
  touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;

  if (smoothDragStart && !dragStarted_) {
    dragStarted_ = true;
    // The distance covered before the drag began is taken off each later position, so the content
    // does not jump. Pressed at 100 and first dragged at 112, the offset is 12 and the drag starts
    // from 100.
    dragStartOffset_ = touch->totalDelta;
    onDragStarted.Invoke();
  }
  UICamera* cam = UICamera::currentCamera ? UICamera::currentCamera.get() : UICamera::mainCamera();
  if (!cam) return;
  Vector2 screen = smoothDragStart ? touch->pos - dragStartOffset_ : touch->pos;
  Vector3 origin, dir;
  cam->ScreenPointToRay(screen, origin, dir);
  float denom = Vector3::Dot(dir, planeNormal_);
  // A ray parallel to the plane has no crossing point, and the division below would blow up.
  if (std::abs(denom) < 1e-6f) return;
  float dist = Vector3::Dot(lastPos_ - origin, planeNormal_) / denom;
  Vector3 currentPos = origin + dir * dist;
  Vector3 offset = currentPos - lastPos_;
  lastPos_ = currentPos;

  if (offset.x != 0 || offset.y != 0 || offset.z != 0) {
    Transform* t = transform();
    // Movement limits apply to the view's own axes, so the world offset is made local, cut down,
    // and turned back for MoveAbsolute.
    offset = t->InverseTransformDirection(offset);
    switch (movement) {
      case Movement::Horizontal: offset.y = 0; offset.z = 0; break;
      case Movement::Vertical: offset.x = 0; offset.z = 0; break;
      case Movement::Unrestricted: offset.z = 0; break;
      case Movement::Custom:
        offset = {offset.x * customMovement.x, offset.y * customMovement.y, 0};
        break;
    }
    offset = t->TransformDirection(offset);
  }

  // The blend adds 0.67 of the scaled offset: with momentumAmount 35, an offset of 1 adds 0.35 *
  // 0.67, about 0.23.
  if (dragEffect == DragEffect::None)
    momentum_ = {};
  else
    momentum_ = Vector3::Lerp(momentum_, momentum_ + offset * (0.01f * momentumAmount), 0.67f);

  UIPanel* p = panel();
  if (!iOSDragEmulation || dragEffect != DragEffect::MomentumAndSpring || !p) {
    MoveAbsolute(offset);
  } else {
    // Past an edge the content follows the finger at half speed.
    Bounds b = bounds();
    Vector3 constraint = p->CalculateConstrainOffset(Vector2(b.min()), Vector2(b.max()));
    if (constraint.magnitude() > 1) {
      MoveAbsolute(offset * 0.5f);
      momentum_ *= 0.5f;
    } else {
      MoveAbsolute(offset);
    }
  }
  // Only MomentumAndSpring may overshoot; the other effects are clamped on every drag step.
  if (restrictWithinPanel && p && p->hasRegion() && dragEffect != DragEffect::MomentumAndSpring)
    RestrictWithinBounds(true, canMoveHorizontally(), canMoveVertically());
}

void UIScrollView::Scroll(float delta) {
  if (!isActiveAndEnabled() || scrollWheelFactor == 0) return;
  DisableSpring();
  shouldMove_ = shouldMove_ || shouldMove();
  // Turning the wheel back drops what is left of the old direction: with 0.5 pending and a delta
  // of -1 at factor 0.25, scroll_ becomes -0.25 rather than 0.25.
  if (Mathf::Sign(scroll_) != Mathf::Sign(delta)) scroll_ = 0;
  scroll_ += delta * scrollWheelFactor;
}

void UIScrollView::LateUpdate() {
  float delta = Engine::current().unscaledDeltaTime();
  if (showScrollBars != ShowCondition::Always && (verticalScrollBar || horizontalScrollBar)) {
    bool vertical = false, horizontal = false;
    if (showScrollBars != ShowCondition::WhenDragging || dragID_ != -10 || momentum_.magnitude() > 0.01f) {
      vertical = shouldMoveVertically();
      horizontal = shouldMoveHorizontally();
    }
    auto fade = [&](UIProgressBar* bar, bool show) {
      // A full fade takes a sixth of a second in and a third of a second out.
      float a = Mathf::Clamp01(bar->alpha() + (show ? delta * 6 : -delta * 3));
      if (bar->alpha() != a) bar->setAlpha(a);
    };
    if (verticalScrollBar) fade(verticalScrollBar.get(), vertical);
    if (horizontalScrollBar) fade(horizontalScrollBar.get(), horizontal);
  }
  if (!shouldMove_) return;

  if (!pressed_) {
    if (momentum_.magnitude() > 0.0001f || scroll_ != 0) {
      Transform* t = transform();
      switch (movement) {
        case Movement::Horizontal: momentum_ -= t->TransformDirection({scroll_ * 0.05f, 0, 0}); break;
        case Movement::Vertical: momentum_ -= t->TransformDirection({0, scroll_ * 0.05f, 0}); break;
        case Movement::Unrestricted: momentum_ -= t->TransformDirection({scroll_ * 0.05f, scroll_ * 0.05f, 0}); break;
        case Movement::Custom:
          momentum_ -= t->TransformDirection(
              {scroll_ * customMovement.x * 0.05f, scroll_ * customMovement.y * 0.05f, 0});
          break;
      }
      scroll_ = NGUIMath::SpringLerp(scroll_, 0, 20, delta);
      // Returns this frame's offset and also reduces momentum_ itself, which is what brings the
      // glide to an end.
      Vector3 offset = NGUIMath::SpringDampen(momentum_, dampenStrength, delta);
      MoveAbsolute(offset);
      UIPanel* p = panel();
      if (restrictWithinPanel && p && p->hasRegion()) {
        if (centerOnChild && centerOnChild->isActiveAndEnabled()) {
          if (centerOnChild->nextPageThreshold != 0) {
            momentum_ = {};
            scroll_ = 0;
          } else {
            centerOnChild->Recenter();
          }
        } else {
          RestrictWithinBounds(false, canMoveHorizontally(), canMoveVertically());
        }
      }
      onMomentumMove.Invoke();
    } else {
      scroll_ = 0;
      momentum_ = {};
      // A running spring still moves the content, so shouldMove_ stays set and the stop is
      // reported in a later frame.
      if (auto* sp = GetComponent<SpringPanel>(); sp && sp->enabled()) return;
      shouldMove_ = false;
      if (movedSinceStop_) {
        movedSinceStop_ = false;
        onStoppedMoving.Invoke();
      }
    }
  } else {
    // Holding still bleeds the momentum off, so a stop before release does not fling.
    scroll_ = 0;
    // Called only for its effect on momentum_; the returned offset is dropped because Drag moves
    // the content while the touch is down.
    NGUIMath::SpringDampen(momentum_, 9, delta);
  }
}

}  // namespace eng
