/*
 * Moves the content by changing its anchored position: from pointer drags, from leftover velocity
 * in LateUpdate and from the normalized position setters. UpdateBounds measures view and content
 * in the view's local space; the offset and normalized position math reads those cached boxes, so
 * they must be refreshed after a move. OnDrag only places the content, while LateUpdate derives
 * velocity from that movement, runs the motion after release and reports changes.
 */
#include "platform/ui/canvas/ScrollRect.h"

#include "platform/engine/Engine.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/RectTransform.h"

namespace eng {

namespace {

// Walks up from the component itself, so the nearest Canvas wins; without one the result is null,
// which the conversions read as an overlay canvas.
const UICamera* cameraOf(const Component* c) {
  for (const Transform* t = c->transform(); t; t = t->parent())
    if (auto* cv = t->gameObject()->GetComponent<Canvas>()) return cv->eventCamera();
  return nullptr;
}

bool sameBounds(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (viewport) return viewport.get();
  return dynamic_cast<RectTransform*>(transform());
}

// Clearing hasPrev_ makes the next LateUpdate record a fresh baseline, without an event or a
// velocity taken from an outdated position.
void ScrollRect::OnEnable() {
  velocity_ = {};
  hasPrev_ = false;
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (!view || !content) return;
  Rect vr = view->rect();
  viewBounds_ = Bounds(Vector3(vr.center().x, vr.center().y, 0), Vector3(vr.width, vr.height, 0));
  // The content's corners in the view's space.
  auto corners = content->GetWorldCorners();
  // All four corners are folded in, so rotated content still gets an enclosing box aligned to the
  // view's axes.
  Vector3 mn = view->InverseTransformPoint(corners[0]), mx = mn;
  for (auto& c : corners) {
    Vector3 p = view->InverseTransformPoint(c);
    mn = Vector3::Min(mn, p);
    mx = Vector3::Max(mx, p);
  }
  contentBounds_.SetMinMax(mn, mx);
  // Content smaller than the view is treated as filling it, padded on the side its pivot
  // leaves open.
  Vector3 size = contentBounds_.size(), center = contentBounds_.center;
  Vector2 pivot = content->pivot();
  // A view spanning -50..50 and content spanning -50..-10 with pivot.x 0 give an excess of 60: the
  // centre moves from -30 to 0 and the box becomes -50..50, padded on the right.
  Vector3 excess = viewBounds_.size() - size;
  if (excess.x > 0) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = viewBounds_.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = viewBounds_.size().y;
  }
  contentBounds_ = Bounds(center, size);
}

// Returns the correction that closes any gap between content and view after moving by delta. With
// the view at 0..100, content at 0..300 and a delta of 20, the left edge lands at 20 and the
// offset is -20. UpdateBounds makes the content at least as large as the view, so only one side
// per axis can gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn(contentBounds_.min()), mx(contentBounds_.max());
  if (horizontal) {
    mn.x += delta.x;
    mx.x += delta.x;
    float maxOffset = viewBounds_.max().x - mx.x;
    float minOffset = viewBounds_.min().x - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = viewBounds_.max().y - mx.y;
    float minOffset = viewBounds_.min().y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

// Dampens an overshoot so that it approaches viewSize without reaching it: 100 past the edge of a
// 100 wide view gives about 35.5. The sign of the input is kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(overStretching);
}

// A disabled axis keeps its current coordinate. Needs a non-null content, which the callers check.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  Vector2 now = content->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position != now) {
    content->setAnchoredPosition(position);
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  UpdateBounds();
  pointerStartLocal_ = {};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, cameraOf(this), pointerStartLocal_);
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, cameraOf(this), local)) return;
  UpdateBounds();
  // Measured from the start of the drag, not added up per event, so errors don't accumulate.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  // This puts the content back at the edge; the elastic step then subtracts a damped offset of the
  // same sign, which lets it overshoot by the smaller amount.
  position += offset;
  if (movementType == MovementType::Elastic) {
    // Past an edge the content follows the finger less and less.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content) return;
  UpdateBounds();
  float dt = Engine::current().unscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{}) && dt > 0) {
    Vector2 position = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // The spring runs even with inertia off, and starts from the release velocity.
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        position[axis] = Mathf::SmoothDamp(content->anchoredPosition()[axis],
                                           content->anchoredPosition()[axis] + offset[axis], speed, elasticity,
                                           Mathf::Infinity, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 is about 367 after half a second and 135 after one.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The offset computed earlier belongs to the old position, so the proposed one is checked
      // again.
      offset = CalculateOffset(position - content->anchoredPosition());
      position += offset;
    }
    SetContentAnchoredPosition(position);
  }
  // Blends towards the measured speed to smooth out jitter: with dt 0.02 a fifth of the difference
  // is taken. It must run before prevPosition_ is overwritten below.
  if (dragging_ && inertia && dt > 0 && hasPrev_) {
    Vector2 newVelocity = (content->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
  }
  Vector2 now = content->anchoredPosition();
  if (!hasPrev_ || !sameBounds(viewBounds_, prevViewBounds_) || !sameBounds(contentBounds_, prevContentBounds_) ||
      now != prevPosition_) {
    if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
    // The position was read before the listeners ran, so if one of them moves the content, the
    // next LateUpdate reports again.
    prevPosition_ = now;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
  }
}

Vector2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vector2 out;
  for (int axis = 0; axis < 2; ++axis) {
    float csize = contentBounds_.size()[axis], vsize = viewBounds_.size()[axis];
    // Nothing is hidden on this axis, so the division below would be by about zero; the answer is
    // 0 or 1 instead.
    if (csize <= vsize + 0.001f) {
      out[axis] = viewBounds_.min()[axis] > contentBounds_.min()[axis] ? 1.0f : 0.0f;
      continue;
    }
    out[axis] = (viewBounds_.min()[axis] - contentBounds_.min()[axis]) / (csize - vsize);
  }
  return out;
}

void ScrollRect::setNormalizedPosition(Vector2 v) {
  setHorizontalNormalizedPosition(v.x);
  setVerticalNormalizedPosition(v.y);
}

// Inverts normalizedPosition: with 200 hidden, 0.25 puts the content's left edge 50 before the
// view's. It ignores the horizontal flag and doesn't clamp v; the event follows from LateUpdate.
void ScrollRect::setHorizontalNormalizedPosition(float v) {
  if (!content) return;
  UpdateBounds();
  float hidden = contentBounds_.size().x - viewBounds_.size().x;
  float want = viewBounds_.min().x - v * hidden;
  float delta = want - contentBounds_.min().x;
  if (std::abs(delta) > 0.01f) {
    Vector2 p = content->anchoredPosition();
    content->setAnchoredPosition({p.x + delta, p.y});
    velocity_.x = 0;
    UpdateBounds();
  }
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
  if (!content) return;
  UpdateBounds();
  float hidden = contentBounds_.size().y - viewBounds_.size().y;
  float want = viewBounds_.min().y - v * hidden;
  float delta = want - contentBounds_.min().y;
  // Tiny differences are skipped, which also leaves the velocity untouched.
  if (std::abs(delta) > 0.01f) {
    Vector2 p = content->anchoredPosition();
    content->setAnchoredPosition({p.x, p.y + delta});
    velocity_.y = 0;
    UpdateBounds();
  }
}

}  // namespace eng
