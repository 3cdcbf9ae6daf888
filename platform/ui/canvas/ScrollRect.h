#pragma once
// The engine UI's scroll area: dragging moves `content` inside `viewport` (its own rectangle
// when none) along the enabled axes. Released, it keeps its velocity (inertia, slowed by
// decelerationRate per second); past an edge it springs back (Elastic), stops at the edge
// (Clamped) or goes on (Unrestricted). onValueChanged reports normalizedPosition whenever the
// content moves.
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Bounds.h"
#include "platform/ui/canvas/EventSystem.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class RectTransform;

class ScrollRect : public MonoBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  UnityEvent<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void setVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  // 0..1 per axis: 0 = content's left/bottom edge at the view's.
  Vector2 normalizedPosition();
  void setNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void setHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void setVerticalNormalizedPosition(float v);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  RectTransform* viewRect() const;
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  static float RubberDelta(float overStretching, float viewSize);

 private:
  Bounds contentBounds_, viewBounds_, prevContentBounds_, prevViewBounds_;
  Vector2 velocity_;
  Vector2 prevPosition_;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  bool dragging_ = false;
  bool hasPrev_ = false;
};

}  // namespace eng
